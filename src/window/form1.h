#pragma once

#include <cstdint>

#include "animation/animation_state.h"
#include "animation/delay.h"
#include "animation/outcome.h"
#include "frames/picture.h"
#include "window/platform.h"

static_assert(frame_count == 2 * phase_count, "one set of pictures per lift setting");

// The main window: it owns the frame holders, the frame table and the animation state,
// and every handler of the program. Each handler calls the rule of its subsystem and acts
// on what the rule asks for; the window system is reached only through Platform.
class Form1 {
public:
    static constexpr const char* caption =
        "Torvane            SpaceBar:NextLift            + - / * mouse           ESC to Quit";

    // `images` holds the decoded pictures of Image1 ... Image24 and must outlive the form.
    Form1(Platform& platform, const Holders& images, BusyWait busy_wait = ::busy_wait)
        : platform_(platform), images_(images), busy_wait_(busy_wait) {}

    // The first activation of the window: fills the frame table and runs the animation
    // loop for the rest of the program's life. Never returns.
    [[noreturn]] void Form_Activate();

    void Picture1_Click();
    void Picture1_DblClick();
    void Picture1_KeyPress(std::int16_t KeyAscii);
    void Picture1_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);

    AnimationState state;
    FrameTable frames{};

private:
    void fill_frame_table();
    void Delay();
    void act_on(Outcome outcome);

    Platform& platform_;
    const Holders& images_;
    BusyWait busy_wait_;
};
