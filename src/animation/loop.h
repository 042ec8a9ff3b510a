#pragma once

#include "animation/animation_state.h"

// Spin count of the animation when it starts: about 15 frames a second here.
constexpr float default_spin_count = 1000000;

// The loop's start: the four words it sets once the frame table is full. The others keep
// what the handlers wrote during the fill, so a click then leaves scrub mode on.
void start_loop(AnimationState& s);

// Consumes the pending command in n and moves the phase for one pass of the loop.
void apply_commands(AnimationState& s);

// Index into the frame table of the picture for the current lift setting and phase.
inline int frame_index(const AnimationState& s) { return phase_count * s.hl + s.l; }
