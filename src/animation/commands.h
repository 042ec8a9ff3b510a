#pragma once

#include "animation/animation_state.h"

// Consumes the pending command in n and moves the phase for one pass of the loop.
void apply_commands(AnimationState& s);

// Index into the frame table of the picture for the current lift setting and phase.
inline int frame_index(const AnimationState& s) { return 12 * s.hl + s.l; }
