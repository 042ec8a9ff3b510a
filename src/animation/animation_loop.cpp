#include "animation/commands.h"
#include "window/form1.h"

void Form1::Form_Activate() {
    fill_frame_table();

    // Only these four are reset: a click during the fill keeps scrub mode and what it saved.
    state.n = 1;
    state.k = 1000000;
    state.hl = 0;
    state.updo = 1;

    for (;;) {
        apply_commands(state);
        const int index = frame_index(state);
        if (index < 0 || index >= frame_count) platform_.fail("frame index out of range");
        platform_.show_picture(*frames[index]);
        Delay();
    }
}

// The pace of the animation: a pure processor spin of floor(k) + 1 counts, then the one
// place where input is handled. k is read once, before the count.
void Form1::Delay() {
    busy_wait_(delay_counts(state.k));
    platform_.event_pump(*this);
}
