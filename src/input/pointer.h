#pragma once

#include "animation/animation_state.h"
#include "animation/outcome.h"

// Speed mode: k = x * speed_factor * y, so the wait grows from nothing at the top-left
// corner to about two million counts at the bottom-right.
constexpr double speed_factor = 20;

// Scrub mode's short wait, so that the steps follow the pointer closely.
constexpr float scrub_spin_count = 10000;

// The pointer moved to (x, y) in user units. Speed mode sets the spin count from the
// position; scrub mode asks for one step, forward unless the pointer moved up. Fails only
// on a speed that no float can hold.
Outcome mouse_move(AnimationState& s, float x, float y);

// A click: switches between speed and scrub mode, keeping the rotation aside while scrubbing.
void click(AnimationState& s);

// A double click ends the program.
Outcome double_click();
