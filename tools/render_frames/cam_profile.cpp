/*
 * Computes how far a symmetric cam lobe lifts at a given angle from its nose, and from that the
 * path of a roller's centre and the lobe's outline for drawing. lift blends a short smoothstep
 * opening ramp with a cosine main event; pitch_radius adds the base circle and roller radius to
 * that lift; outline samples the pitch curve all round and moves each point inwards by the roller
 * radius.
 */
#include "render_frames/cam_profile.h"

#include <cmath>
#include <numbers>

namespace valvetrain {

namespace {

double smoothstep(double u) {
    if (u <= 0.0) return 0.0;
    if (u >= 1.0) return 1.0;
    return u * u * (3.0 - 2.0 * u);
}

constexpr double deg_to_rad = std::numbers::pi / 180.0;

}  // namespace

// fmod keeps the sign of deg, so w starts in (-360, 360) and at most one shift is needed: -190
// gives 170, and 540 gives 180, which stays because 180 is included.
double wrap_degrees(double deg) {
    double w = std::fmod(deg, 360.0);
    if (w <= -180.0) w += 360.0;
    if (w > 180.0) w -= 360.0;
    return w;
}

double CamProfile::lift(double deg_from_nose) const {
    const double half = 0.5 * duration_deg;
    const double off_nose = std::abs(wrap_degrees(deg_from_nose));
    // With the default 170 degree duration, half is 85, so any angle 85 or more off the nose sits
    // on the base circle.
    if (off_nose >= half) return 0.0;
    // t runs from 0 where the lobe leaves the base circle to 1 at the nose.
    const double t = 1.0 - off_nose / half;
    const double ramp = smoothstep(t / ramp_span);
    double main = 0.0;
    if (t > main_start) {
        const double u = (t - main_start) / (1.0 - main_start);
        main = 0.5 * (1.0 - std::cos(std::numbers::pi * u));
    }
    // At the nose t is 1, ramp and main are both 1 and the lift is max_lift; at 42.5 degrees off
    // the nose with the defaults, t is 0.5, ramp 1, main about 0.363, giving 7.5 × (0.12 + 0.88 ×
    // 0.363), about 3.3 mm.
    return max_lift * (ramp_lift_share * ramp + (1.0 - ramp_lift_share) * main);
}

double CamProfile::pitch_radius(double deg_from_nose, double roller_radius) const {
    return base_radius + roller_radius + lift(deg_from_nose);
}

std::vector<Vec2> CamProfile::outline(double roller_radius, int samples) const {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(samples));
    const double step = 360.0 / samples;
    auto pitch_point = [&](double deg) { return pitch_radius(deg, roller_radius) * unit(deg * deg_to_rad); };
    for (int i = 0; i < samples; ++i) {
        const double deg = i * step;
        // The lobe surface is the pitch curve moved inwards by the roller radius
        // along its normal.
        const Vec2 ahead = pitch_point(deg + 0.01);
        const Vec2 behind = pitch_point(deg - 0.01);
        const Vec2 tangent = ahead - behind;
        const double len = length(tangent);
        // The central difference over ±0.01 degrees gives the tangent of a curve traced
        // counter-clockwise; turning it a quarter turn clockwise points away from the cam centre.
        const Vec2 outward{tangent.y / len, -tangent.x / len};
        pts.push_back(pitch_point(deg) - roller_radius * outward);
    }
    return pts;
}

}  // namespace valvetrain
