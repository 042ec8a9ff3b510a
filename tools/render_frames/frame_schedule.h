#pragma once

#include "render_frames/kinematics.h"

namespace valvetrain {

inline constexpr int phases_per_setting = 12;
inline constexpr int picture_count = 2 * phases_per_setting;

struct FramePhase {
    LiftSetting setting;
    double camshaft_deg;
};

// Picture N (1-based) of each set of twelve shows camshaft angle (N-1) x 30
// degrees; pictures 1-12 use the low setting, 13-24 the high one.
// Throws std::out_of_range outside 1..picture_count.
FramePhase frame_phase(int picture);

}  // namespace valvetrain
