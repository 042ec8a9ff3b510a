#include <cmath>

#include "window/form1.h"

// Speed mode sets the spin count from the pointer's position (faster towards the top-left
// corner); scrub mode asks for one step per movement, forward unless the pointer moved up.
void Form1::Picture1_MouseMove(std::int16_t /*Button*/, std::int16_t /*Shift*/, float X, float Y) {
    if (state.nm == 0) {
        // One rounding to float, after the whole product in double. Rounding overflows
        // only from halfway between FLT_MAX and 2^128 on.
        const double k = static_cast<double>(X) * 20.0 * static_cast<double>(Y);
        if (!(std::fabs(k) < 0x1.ffffffp127)) platform_.fail("spin count out of range");
        state.k = static_cast<float>(k);
    } else {
        state.k = 10000;
        state.n = Y >= state.yyy ? 2 : -2;
        state.yyy = Y;
    }
}

// Switches between speed and scrub mode; the rotation state is kept aside while scrubbing.
void Form1::Picture1_Click() {
    if (state.nm == 0) {
        state.n1 = state.n;
        state.mm1 = state.mm;
        state.m1 = state.m;
    }
    state.nm = (state.nm + 1) % 2;
    if (state.nm == 0) {
        state.n = state.n1;
        state.mm = state.mm1;
        state.m = state.m1;
    }
}

void Form1::Picture1_DblClick() { platform_.end_program(); }
