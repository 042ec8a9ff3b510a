#pragma once

#include <cstdint>

#include "animation/animation_state.h"
#include "animation/outcome.h"

// The character code of the ESC key, which ends the program.
constexpr std::int16_t esc_code = 27;

// A character typed in the display area: one of the caption's keys writes the state, ESC
// ends the program, every other character is ignored.
Outcome key_press(AnimationState& s, std::int16_t code);
