/*
 * Small value-type vector arithmetic shared by the kinematics and the drawing: sums, scaling, dot
 * product, length, a unit vector at an angle and rotations about the origin or a given centre.
 */
#pragma once

#include <cmath>

namespace valvetrain {

// Plain 2-D vector; the kinematics work in millimetres.
struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double length(Vec2 a) { return std::hypot(a.x, a.y); }
inline Vec2 unit(double angle_rad) { return {std::cos(angle_rad), std::sin(angle_rad)}; }

// Counter-clockwise rotation (x towards y).
inline Vec2 rotate(Vec2 a, double angle_rad) {
    const double c = std::cos(angle_rad);
    const double s = std::sin(angle_rad);
    // Rotating {1, 0} by pi/2 gives c 0 and s 1, so {0, 1}.
    return {c * a.x - s * a.y, s * a.x + c * a.y};
}

// Moves p into coordinates relative to centre, rotates there and moves back, so centre itself
// stays fixed.
inline Vec2 rotate_about(Vec2 p, Vec2 centre, double angle_rad) { return centre + rotate(p - centre, angle_rad); }

}  // namespace valvetrain
