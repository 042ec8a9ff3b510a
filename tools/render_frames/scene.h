#pragma once

#include <cairo.h>

#include "render_frames/frame_schedule.h"
#include "render_frames/kinematics.h"
#include "render_frames/rgb_image.h"

namespace render {

inline constexpr int frame_width = 512;
inline constexpr int frame_height = 384;

// Draws the valve train in the pose given by `phase` on a black background.
RgbImage render_frame(const valvetrain::ValveTrain& train, const valvetrain::FramePhase& phase);

// Draws the icon into the square from (0, 0) to (side, side) of `cr`, leaving the rest of
// it untouched: one side's cam, rocker and valve, as the pictures show them at full lift.
void draw_icon(cairo_t* cr, const valvetrain::ValveTrain& train, double side);

}  // namespace render
