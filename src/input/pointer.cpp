#include "input/pointer.h"

#include <cmath>

Outcome mouse_move(AnimationState& s, float x, float y) {
    if (s.nm == 0) {
        // One rounding to float, after the whole product in double. Rounding overflows
        // only from halfway between FLT_MAX and 2^128 on.
        const double k = static_cast<double>(x) * speed_factor * static_cast<double>(y);
        if (!(std::fabs(k) < 0x1.ffffffp127)) return {Outcome::fail, "spin count out of range"};
        s.k = static_cast<float>(k);
    } else {
        s.k = scrub_spin_count;
        s.n = y >= s.yyy ? 2 : -2;
        s.yyy = y;
    }
    return {};
}

void click(AnimationState& s) {
    if (s.nm == 0) {
        s.n1 = s.n;
        s.mm1 = s.mm;
        s.m1 = s.m;
    }
    s.nm = (s.nm + 1) % 2;
    if (s.nm == 0) {
        s.n = s.n1;
        s.mm = s.mm1;
        s.m = s.m1;
    }
}

Outcome double_click() { return {Outcome::end_program}; }
