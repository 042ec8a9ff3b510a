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

// The icon, recorded over the square from (0, 0) to (side, side) on a transparent
// background: one side's cam, rocker and valve, as the pictures show them at full lift.
// Paint it with cairo_set_source_surface. Destroy it only after finishing any vector
// surface it was painted on: cairo 1.16's SVG output leaks a source destroyed before that.
cairo_surface_t* record_icon(const valvetrain::ValveTrain& train, double side);

}  // namespace render
