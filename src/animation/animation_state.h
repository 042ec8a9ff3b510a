#pragma once

// The record through which everything runs. The input handlers write it inside the
// event pump; the animation loop acts on it at the top of its next pass. Every word
// starts at zero when the window is created.
struct AnimationState {
    float k = 0;    // spin count of Delay: counts performed after each frame
    int l = 0;      // phase of the mechanism within one cycle, 0 ... 11
    int m = 0;      // 1 while the loop rotates backward by itself
    int mm = 0;     // 1 after a forward rotation was started with "+"
    int n = 0;      // command word: pending command, or 1 running / 0 stopped
    int m1 = 0;     // m saved on entering scrub mode
    int mm1 = 0;    // mm saved on entering scrub mode
    int n1 = 0;     // n saved on entering scrub mode
    int nm = 0;     // pointer mode: 0 speed, 1 scrub
    float yyy = 0;  // pointer y at the last scrub-mode movement
    int hl = 0;     // lift setting: which set of 12 frames, 0 or 1
    int updo = 0;   // what the next space adds to hl, +1 or -1

    bool operator==(const AnimationState&) const = default;
};

// Phases in one cycle of the mechanism, the same in either lift setting.
constexpr int phase_count = 12;
