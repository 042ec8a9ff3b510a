#include "window/form1.h"

#include "animation/loop.h"
#include "input/keyboard.h"
#include "input/pointer.h"

void Form1::Form_Activate() {
    fill_frame_table();
    start_loop(state);
    for (;;) {
        apply_commands(state);
        const int index = frame_index(state);
        if (index < 0 || index >= frame_count) platform_.fail("frame index out of range");
        platform_.show_picture(*frames[index]);
        Delay();
    }
}

// Copies the holders' pictures into the frame table, showing the first at once so that
// the user sees lift setting 0, phase 0 while the rest is filled, and keeping the window
// answering with an event pump after each further entry.
void Form1::fill_frame_table() {
    frames[0] = &images_[0];
    platform_.show_picture(*frames[0]);
    for (int i = 1; i < frame_count; ++i) {
        frames[i] = &images_[i];
        platform_.event_pump(*this);
    }
}

// The pace of the animation: a pure processor spin of floor(k) + 1 counts, then the one
// place where input is handled. k is read once, before the count.
void Form1::Delay() {
    busy_wait_(delay_counts(state.k));
    platform_.event_pump(*this);
}

void Form1::Picture1_KeyPress(std::int16_t KeyAscii) { act_on(key_press(state, KeyAscii)); }

// Button and shift state make no difference to the animation.
void Form1::Picture1_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
    act_on(mouse_move(state, X, Y));
}

void Form1::Picture1_Click() { click(state); }

void Form1::Picture1_DblClick() { act_on(double_click()); }

void Form1::act_on(Outcome outcome) {
    if (outcome.kind == Outcome::end_program) platform_.end_program();
    if (outcome.kind == Outcome::fail) platform_.fail(outcome.reason);
}
