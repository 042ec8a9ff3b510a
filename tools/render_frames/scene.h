#pragma once

#include "render_frames/frame_schedule.h"
#include "render_frames/kinematics.h"
#include "render_frames/rgb_image.h"

namespace render {

inline constexpr int frame_width = 512;
inline constexpr int frame_height = 384;

// Draws the valve train in the pose given by `phase` on a black background.
RgbImage render_frame(const valvetrain::ValveTrain& train, const valvetrain::FramePhase& phase);

}  // namespace render
