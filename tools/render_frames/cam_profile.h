#pragma once

#include <vector>

#include "render_frames/geometry.h"

namespace valvetrain {

// Lift of one cam lobe against its angle from the nose. The lobe is symmetric:
// base circle, an opening ramp, the main event and a rounded nose.
struct CamProfile {
    double base_radius = 15.0;      // mm
    double max_lift = 7.5;          // mm, reached at the nose
    double duration_deg = 170.0;    // whole lobe, ramps included
    double ramp_span = 0.30;        // part of each flank covered by the ramp
    double ramp_lift_share = 0.12;  // part of the lift the ramp contributes
    double main_start = 0.15;       // where the main event starts on the flank

    // Lift in mm at `deg_from_nose` (any angle; wraps every 360 degrees).
    double lift(double deg_from_nose) const;

    // Radius of the path of a roller's centre riding on the lobe.
    double pitch_radius(double deg_from_nose, double roller_radius) const;

    // Closed outline of the lobe in its own frame (nose along +x), such that a
    // roller of `roller_radius` whose centre follows the pitch curve touches it.
    std::vector<Vec2> outline(double roller_radius, int samples) const;
};

// Angle wrapped into (-180, 180].
double wrap_degrees(double deg);

}  // namespace valvetrain
