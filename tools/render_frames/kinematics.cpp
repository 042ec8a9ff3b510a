#include "render_frames/kinematics.h"

#include <cmath>
#include <numbers>

namespace valvetrain {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double deg_to_rad = pi / 180.0;

}  // namespace

// The exhaust side is the mirror image of the intake side, so a camshaft that
// turns the same way as the intake one turns the other way in its own frame.
// Exhaust nose leads the intake nose by 110 camshaft degrees.
ValveTrain::ValveTrain() : intake_{190.0, +1}, exhaust_{80.0, -1} {}

double ValveTrain::pivot_offset(LiftSetting s) const {
    return s == LiftSetting::high ? lever_.pivot_high : lever_.pivot_low;
}

double ValveTrain::lever_ratio(LiftSetting s) const {
    const double b = pivot_offset(s);
    return b / (lever_.rocker_length - b);
}

Vec2 ValveTrain::cam_centre() const {
    return {lever_.rocker_length, lever_.pad_radius - cam_.base_radius - lever_.roller_radius};
}

// The control shaft sits midway between the two pin positions, high enough
// that its arm reaches both on the pin line; the slot is an arc about it, so
// swinging the lever moves the pin without lifting the rocker.
Vec2 ValveTrain::control_shaft() const {
    const double half_travel = 0.5 * (lever_.pivot_high - lever_.pivot_low);
    const double drop = std::sqrt(lever_.control_arm * lever_.control_arm - half_travel * half_travel);
    return {0.5 * (lever_.pivot_low + lever_.pivot_high), lever_.pad_radius + drop};
}

double ValveTrain::control_arm_angle(LiftSetting s) const {
    const double half_travel = 0.5 * (lever_.pivot_high - lever_.pivot_low);
    const double swing = std::asin(half_travel / lever_.control_arm);
    // Straight down is angle 0; the high setting swings the pin towards the cam.
    return s == LiftSetting::high ? swing : -swing;
}

RockerPose ValveTrain::pose(Valve v, double camshaft_deg, LiftSetting s) const {
    const SideTiming& t = timing(v);
    RockerPose p;
    p.pivot = {pivot_offset(s), lever_.pad_radius};
    p.cam_centre = cam_centre();
    p.control_shaft = control_shaft();
    p.control_arm_angle = control_arm_angle(s);
    p.cam_nose_angle = (90.0 + t.spin * (camshaft_deg - t.nose_angle_deg)) * deg_to_rad;

    const Vec2 roller_rest{lever_.rocker_length, lever_.pad_radius};
    const double cam_arm = lever_.rocker_length - p.pivot.x;
    auto roller_at = [&](double angle) { return rotate_about(roller_rest, p.pivot, angle); };
    // Positive while the roller centre is outside the pitch curve, i.e. clear of the lobe.
    auto clearance = [&](double angle) {
        const Vec2 d = roller_at(angle) - p.cam_centre;
        const double dir = std::atan2(d.y, d.x);
        const double from_nose = (dir - p.cam_nose_angle) / deg_to_rad;
        return length(d) - cam_.pitch_radius(from_nose, lever_.roller_radius);
    };

    // The valve spring holds the roller on the lobe, so the rocker takes the
    // smallest angle at which the roller is clear of it.
    double angle = 0.0;
    if (clearance(0.0) < 0.0) {
        constexpr double step = 0.004;
        double lo = 0.0;
        double hi = step;
        while (clearance(hi) < 0.0 && hi < 1.2) {
            lo = hi;
            hi += step;
        }
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (clearance(mid) < 0.0 ? lo : hi) = mid;
        }
        angle = hi;
    }

    p.rocker_angle = angle;
    p.roller_centre = roller_at(angle);
    p.pad_centre = rotate_about({0.0, lever_.pad_radius}, p.pivot, angle);
    p.follower_lift = cam_arm * std::sin(angle);
    // The pad is an arc about a point on the pin line, so the valve tip follows
    // the pad centre's drop exactly: the follower motion times the lever ratio.
    p.valve_lift = lever_.pad_radius - p.pad_centre.y;
    return p;
}

}  // namespace valvetrain
