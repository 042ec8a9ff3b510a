#include "render_frames/scene.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "render_frames/shading.h"

namespace render {

namespace {

using valvetrain::LiftSetting;
using valvetrain::RockerPose;
using valvetrain::Valve;
using valvetrain::ValveTrain;
using valvetrain::Vec2;

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

// Layout of the picture, in mm. The origin is the bore centre on the line of
// the valve head faces; y points down as in the picture.
constexpr double valve_tilt_deg = 17.0;
constexpr double valve_length = 100.0;  // tip to head face
constexpr double head_offset = 20.0;    // bore centre to each valve head
constexpr double deck_y = 8.0;
constexpr double bore_radius = 43.0;
constexpr double px_per_mm = 2.05;
constexpr Vec2 origin_px{254.0, 296.0};

// Valve assembly, in the side's frame (see LeverLayout): y is measured up the
// stem from the closed valve's tip.
constexpr double stem_radius = 3.0;
constexpr double retainer_top = -4.0;
constexpr double retainer_height = 6.0;
constexpr double spring_seat = -48.0;
constexpr double spring_radius = 11.5;  // mean coil radius
constexpr double spring_wire = 3.4;
constexpr double spring_turns = 6.5;
constexpr double pocket_half_width = 15.5;
constexpr double guide_top = -42.0;
constexpr double guide_bottom = -70.0;

const Rgb casting{0.17, 0.18, 0.20};
const Rgb cam_steel{0.60, 0.61, 0.64};
const Rgb rocker_steel{0.46, 0.52, 0.60};
const Rgb spring_blue{0.32, 0.44, 0.56};
const Rgb bright_steel{0.70, 0.71, 0.73};
const Rgb bronze{0.60, 0.45, 0.26};
const Rgb control_brass{0.78, 0.60, 0.28};
const Rgb block_grey{0.16, 0.165, 0.18};

// How the thickness of parts shows, in mm on the picture (up and to the right).
constexpr Vec2 lobe_depth{2.4, -1.8};
constexpr Vec2 roller_depth{1.6, -1.2};
constexpr Vec2 rocker_depth{1.4, -1.05};
constexpr Vec2 lever_depth{0.9, -0.7};

struct SideFrame {
    Vec2 origin;  // closed valve tip
    Vec2 ex;      // towards the camshaft
    Vec2 ey;      // up the stem

    Vec2 at(Vec2 p) const { return origin + p.x * ex + p.y * ey; }
    Vec2 at(double x, double y) const { return at(Vec2{x, y}); }
    Vec2 dir(double angle) const { return std::cos(angle) * ex + std::sin(angle) * ey; }
};

struct Side {
    Valve valve;
    SideFrame frame;
    Vec2 head;  // centre of the closed valve's head face
    double head_radius;
    Rgb valve_colour;
};

Side make_side(Valve v) {
    const double t = valve_tilt_deg * deg;
    const double s = v == Valve::intake ? -1.0 : 1.0;  // intake on the left
    const Vec2 head{s * head_offset, 0.0};
    const Vec2 ey{s * std::sin(t), -std::cos(t)};
    const Vec2 ex{s * std::cos(t), std::sin(t)};
    if (v == Valve::intake) return {v, {head + valve_length * ey, ex, ey}, head, 17.0, {0.66, 0.67, 0.70}};
    // Exhaust valves run hotter and are smaller; a warmer tint tells them apart.
    return {v, {head + valve_length * ey, ex, ey}, head, 15.0, {0.66, 0.57, 0.48}};
}

void move_to(cairo_t* cr, Vec2 p) { cairo_move_to(cr, p.x, p.y); }
void line_to(cairo_t* cr, Vec2 p) { cairo_line_to(cr, p.x, p.y); }
void curve_to(cairo_t* cr, Vec2 a, Vec2 b, Vec2 c) { cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y); }
void circle(cairo_t* cr, Vec2 c, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0.0, 2.0 * pi);
    cairo_close_path(cr);
}
void set_rgb(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void polygon(cairo_t* cr, const std::vector<Vec2>& pts) {
    move_to(cr, pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) line_to(cr, pts[i]);
    cairo_close_path(cr);
}

// Closed curve through every point (Catmull-Rom, as Bezier segments).
void smooth_closed(cairo_t* cr, const std::vector<Vec2>& pts) {
    const std::size_t n = pts.size();
    move_to(cr, pts[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p0 = pts[(i + n - 1) % n];
        const Vec2 p1 = pts[i];
        const Vec2 p2 = pts[(i + 1) % n];
        const Vec2 p3 = pts[(i + 2) % n];
        curve_to(cr, p1 + (1.0 / 6.0) * (p2 - p0), p2 - (1.0 / 6.0) * (p3 - p1), p2);
    }
    cairo_close_path(cr);
}

// The side wall of a part of some thickness, seen a little from above and to
// the right: the outline swept back along `depth`.
template <class Trace>
void extrude(cairo_t* cr, Trace trace, Vec2 depth, Rgb colour) {
    constexpr int steps = 8;
    for (int k = 1; k <= steps; ++k) {
        cairo_save(cr);
        cairo_translate(cr, depth.x * k / steps, depth.y * k / steps);
        trace();
        cairo_restore(cr);
    }
    fill_plate(cr, colour, 0.0);
}

// Points of an arc about `c` in picture angles (y down), inclusive.
void append_arc(std::vector<Vec2>& pts, Vec2 c, double r, double a0, double a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.push_back(c + r * Vec2{std::cos(a), std::sin(a)});
    }
}

// Picture angle of a direction given in the intake's orientation, mirrored for the exhaust.
double side_angle(const Side& side, double intake_angle) {
    return side.valve == Valve::intake ? intake_angle : pi - intake_angle;
}

// ---------------------------------------------------------------- fixed parts

// Top of the cylinder below the head: the liner walls and the gasket, fading
// into the dark so they frame the chamber without competing with the valves.
void draw_bore(cairo_t* cr) {
    const double top = deck_y + 0.8;
    const double bottom = deck_y + 26.0;
    cairo_pattern_t* fade = cairo_pattern_create_linear(0.0, top, 0.0, bottom);
    cairo_pattern_add_color_stop_rgba(fade, 0.0, 0, 0, 0, 1.0);
    cairo_pattern_add_color_stop_rgba(fade, 1.0, 0, 0, 0, 0.0);
    cairo_push_group(cr);
    for (double s : {-1.0, 1.0}) {
        const double inner = s * bore_radius;
        const double outer = s * (bore_radius + 5.0);
        cairo_rectangle(cr, std::min(inner, outer), top, 5.0, bottom - top);
        fill_cylinder(cr, {std::min(inner, outer), top}, {std::max(inner, outer), top}, {0.30, 0.31, 0.34});
        cairo_rectangle(cr, s > 0 ? bore_radius + 5.0 : -112.0, top, 112.0 - bore_radius - 5.0, bottom - top);
        set_rgb(cr, block_grey);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
    cairo_rectangle(cr, -112.0, deck_y, 112.0 - bore_radius, 0.8);
    cairo_rectangle(cr, bore_radius, deck_y, 112.0 - bore_radius, 0.8);
    set_rgb(cr, {0.40, 0.38, 0.34});
    cairo_fill(cr);
}

// One half of the head's section outline, from the centre ridge round to the
// apex of the combustion chamber roof.
std::vector<Vec2> casting_half(const Side& side, const ValveTrain& train) {
    const SideFrame& f = side.frame;
    const double s = side.valve == Valve::intake ? -1.0 : 1.0;
    const Vec2 cam = f.at(train.cam_centre());
    const double saddle = train.cam().base_radius + train.cam().max_lift + 2.0;

    std::vector<Vec2> pts;
    const Vec2 inner_wall_top = f.at(-pocket_half_width, -36.0);
    pts.push_back({s * 7.0, inner_wall_top.y + 3.0});
    pts.push_back(inner_wall_top);
    pts.push_back(f.at(-pocket_half_width, spring_seat));
    pts.push_back(f.at(pocket_half_width, spring_seat));
    pts.push_back(f.at(pocket_half_width, spring_seat + 8.0));
    append_arc(pts, cam, saddle, side_angle(side, 14.0 * deg), side_angle(side, 174.0 * deg), 40);
    const double outer_x = pts.back().x;
    pts.push_back({outer_x, deck_y});
    const double to_deck = deck_y / side.frame.ex.y;
    pts.push_back(side.head + to_deck * side.frame.ex);
    pts.push_back(side.head);
    pts.push_back(side.head - (head_offset / std::cos(valve_tilt_deg * deg)) * side.frame.ex);
    return pts;
}

// Port from the valve throat out through the side of the head: the floor
// sweeps outwards from the throat, the roof is crossed by the valve stem.
void draw_port(cairo_t* cr, const Side& side) {
    const double s = side.valve == Valve::intake ? -1.0 : 1.0;
    const SideFrame& f = side.frame;
    const double throat = side.head_radius - 2.5;
    const bool intake = side.valve == Valve::intake;
    const double exit_floor = intake ? -8.0 : -2.0;
    const double exit_roof = intake ? -32.0 : -24.0;
    const double far = s * 125.0;

    const Vec2 a0 = side.head + throat * f.ex;
    const Vec2 b0 = side.head - throat * f.ex;
    move_to(cr, a0);
    curve_to(cr, a0 + 6.0 * f.ey, {s * 50.0, exit_floor}, {far, exit_floor});
    line_to(cr, {far, exit_roof});
    curve_to(cr, {s * 45.0, exit_roof}, b0 + 22.0 * f.ey, b0);
    cairo_close_path(cr);
    cairo_path_t* path = cairo_copy_path(cr);

    // Dark inside, with the floor catching some light from above.
    const Vec2 mid = side.head + 14.0 * f.ey;
    cairo_pattern_t* p = cairo_pattern_create_linear(mid.x, mid.y - 18.0, mid.x, mid.y + 18.0);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.02, 0.02, 0.025);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.05, 0.05, 0.06);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.11, 0.11, 0.13);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    cairo_append_path(cr, path);
    cairo_set_line_width(cr, 0.7);
    set_rgb(cr, shade(casting, 1.6), 0.8);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void draw_seat_inserts(cairo_t* cr, const Side& side) {
    const SideFrame& f = side.frame;
    const double r = side.head_radius;
    const double face = -valve_length;
    for (double m : {-1.0, 1.0}) {
        auto p = [&](double x, double y) { return f.at(m * x, y); };
        polygon(cr, {p(r, face), p(r + 2.0, face), p(r + 2.0, face + 4.5), p(r - 2.5, face + 4.5),
                     p(r - 2.5, face + 4.0), p(r, face + 1.5)});
        fill_plate(cr, {0.33, 0.32, 0.30}, 0.0);
    }
}

void draw_head_casting(cairo_t* cr, const Side& intake, const Side& exhaust, const ValveTrain& train) {
    std::vector<Vec2> outline = casting_half(intake, train);
    const std::vector<Vec2> right = casting_half(exhaust, train);
    outline.insert(outline.end(), right.rbegin(), right.rend());

    polygon(cr, outline);
    fill_plate(cr, casting, 1.4);

    cairo_save(cr);
    polygon(cr, outline);
    cairo_clip(cr);
    // Faint hatching marks the cut face of the section.
    for (double x = -250.0; x < 130.0; x += 3.2) {
        cairo_move_to(cr, x, 20.0);
        cairo_line_to(cr, x + 140.0, -120.0);
    }
    cairo_set_line_width(cr, 0.35);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.045);
    cairo_stroke(cr);
    draw_port(cr, intake);
    draw_port(cr, exhaust);
    cairo_restore(cr);

    draw_seat_inserts(cr, intake);
    draw_seat_inserts(cr, exhaust);

    // Bore of the camshaft bearing in the back wall, behind each lobe.
    for (const Side* side : {&intake, &exhaust}) {
        const Vec2 cam = side->frame.at(train.cam_centre());
        const double r = train.cam().base_radius + train.cam().max_lift + 2.0;
        circle(cr, cam, r);
        const Vec2 l = light_direction();
        cairo_pattern_t* p = cairo_pattern_create_linear(cam.x + r * l.x, cam.y + r * l.y, cam.x - r * l.x,
                                                         cam.y - r * l.y);
        cairo_pattern_add_color_stop_rgb(p, 0.0, 0.03, 0.03, 0.035);
        cairo_pattern_add_color_stop_rgb(p, 1.0, 0.16, 0.16, 0.18);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        cairo_set_line_width(cr, 0.8);
        set_rgb(cr, shade(bronze, 0.6));
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- camshaft

void draw_camshaft(cairo_t* cr, const Side& side, const ValveTrain& train, const RockerPose& pose) {
    const SideFrame& f = side.frame;
    const Vec2 centre = f.at(pose.cam_centre);
    const auto lobe = train.cam().outline(train.lever().roller_radius, 360);
    std::vector<Vec2> pts;
    pts.reserve(lobe.size());
    for (const Vec2& q : lobe) {
        pts.push_back(f.at(pose.cam_centre + valvetrain::rotate(q, pose.cam_nose_angle)));
    }
    const double reach = train.cam().base_radius + train.cam().max_lift;
    extrude(
        cr, [&] { polygon(cr, pts); }, lobe_depth, shade(cam_steel, 0.5));
    polygon(cr, pts);
    fill_turned(cr, centre, reach, cam_steel, 0.9);

    // Shaft end: a flange held by a hex bolt, and a dowel so the turning is easy to follow.
    circle(cr, centre, 8.5);
    fill_turned(cr, centre, 8.5, shade(cam_steel, 0.75), 0.7);
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) hex.push_back(centre + 4.6 * f.dir(pose.cam_nose_angle + i * pi / 3.0));
    polygon(cr, hex);
    fill_plate(cr, shade(bright_steel, 0.95), 0.6);
    const Vec2 dowel = centre + 6.4 * f.dir(pose.cam_nose_angle + 2.6);
    circle(cr, dowel, 1.2);
    fill_turned(cr, dowel, 1.2, {0.85, 0.85, 0.86}, 0.0);
}

// ---------------------------------------------------------------- valve assembly

double spring_height_at(double turn, double bottom, double top) {
    const double end_turns = 0.75;
    const double closed = end_turns * spring_wire;
    const double active = (top - bottom) - 2.0 * closed;
    if (turn < end_turns) return bottom + turn * spring_wire;
    if (turn > spring_turns - end_turns) return top - (spring_turns - turn) * spring_wire;
    return bottom + closed + (turn - end_turns) / (spring_turns - 2.0 * end_turns) * active;
}

void draw_spring_coils(cairo_t* cr, const SideFrame& f, double lift, bool front) {
    const double bottom = spring_seat + 0.5 * spring_wire;
    const double top = retainer_top - retainer_height - lift - 0.5 * spring_wire;
    constexpr int per_half = 18;
    // Half turns facing the viewer are drawn over the stem, the others under it.
    for (int half = 0; half < static_cast<int>(2.0 * spring_turns); ++half) {
        const bool is_front = half % 2 == 0;
        if (is_front != front) continue;
        for (int i = 0; i <= per_half; ++i) {
            const double turn = 0.5 * (half + static_cast<double>(i) / per_half);
            const double x = spring_radius * std::cos(2.0 * pi * turn);
            const Vec2 p = f.at(x, spring_height_at(turn, bottom, top));
            (i == 0 ? move_to : line_to)(cr, p);
        }
        stroke_wire(cr, spring_wire, front ? spring_blue : shade(spring_blue, 0.45));
    }
}

void draw_valve(cairo_t* cr, const Side& side, double lift) {
    const SideFrame& f = side.frame;
    const double r = side.head_radius;
    const double face = -valve_length - lift;
    // Valve head: a flat face, the seat chamfer, then a tulip flowing into the stem.
    auto p = [&](double x, double y) { return f.at(x, y); };
    move_to(cr, p(-r, face));
    line_to(cr, p(r, face));
    line_to(cr, p(r, face + 1.5));
    line_to(cr, p(r - 2.5, face + 4.0));
    curve_to(cr, p(r - 9.0, face + 6.5), p(stem_radius, face + 11.0), p(stem_radius, face + 24.0));
    line_to(cr, p(-stem_radius, face + 24.0));
    curve_to(cr, p(-stem_radius, face + 11.0), p(-(r - 9.0), face + 6.5), p(-(r - 2.5), face + 4.0));
    line_to(cr, p(-r, face + 1.5));
    cairo_close_path(cr);
    fill_cylinder(cr, p(-r, face), p(r, face), side.valve_colour);

    // Stem, with the small chamfer of the tip.
    const double tip = -lift;
    polygon(cr, {p(-stem_radius, face + 20.0), p(stem_radius, face + 20.0), p(stem_radius, tip - 0.6),
                 p(stem_radius - 0.6, tip), p(-stem_radius + 0.6, tip), p(-stem_radius, tip - 0.6)});
    fill_cylinder(cr, p(-stem_radius, tip), p(stem_radius, tip), side.valve_colour);
}

void draw_guide(cairo_t* cr, const SideFrame& f) {
    const double w = stem_radius + 2.6;
    polygon(cr, {f.at(-w, guide_bottom), f.at(w, guide_bottom), f.at(w, guide_top), f.at(-w, guide_top)});
    fill_cylinder(cr, f.at(-w, guide_top), f.at(w, guide_top), bronze);
}

void draw_spring_seat(cairo_t* cr, const SideFrame& f) {
    const double w = spring_radius + 2.6;
    polygon(cr, {f.at(-w, spring_seat - 0.6), f.at(w, spring_seat - 0.6), f.at(w, spring_seat + 0.6),
                 f.at(-w, spring_seat + 0.6)});
    fill_cylinder(cr, f.at(-w, spring_seat), f.at(w, spring_seat), bright_steel);
}

void draw_retainer(cairo_t* cr, const SideFrame& f, double lift) {
    const double top = retainer_top - lift;
    const double bottom = top - retainer_height;
    auto p = [&](double x, double y) { return f.at(x, y); };
    polygon(cr,
            {p(-12.5, top), p(12.5, top), p(12.5, top - 1.6), p(7.0, bottom), p(-7.0, bottom), p(-12.5, top - 1.6)});
    fill_cylinder(cr, p(-12.5, top), p(12.5, top), bright_steel);
    // Split keepers round the stem.
    for (double m : {-1.0, 1.0}) {
        move_to(cr, p(m * (stem_radius + 0.3), top + 0.4));
        line_to(cr, p(m * (stem_radius + 1.6), bottom + 0.6));
    }
    cairo_set_line_width(cr, 0.5);
    set_rgb(cr, {0.05, 0.05, 0.06}, 0.9);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- rocker and lever

void draw_rocker(cairo_t* cr, const Side& side, const ValveTrain& train, const RockerPose& pose) {
    const SideFrame& f = side.frame;
    const auto& lv = train.lever();
    const double c = lv.pad_radius;  // pin and axle line
    const double len = lv.rocker_length;
    auto at = [&](double x, double y) { return f.at(valvetrain::rotate_about({x, y}, pose.pivot, pose.rocker_angle)); };

    // Body outline at rest, running round from the pad along the underside.
    const double lo = train.pivot_offset(LiftSetting::low);
    const double hi = train.pivot_offset(LiftSetting::high);
    std::vector<Vec2> pts;
    for (int a = 100; a <= 300; a += 10) {
        pts.push_back(at(c * std::cos(a * deg), c + c * std::sin(a * deg)));
    }
    pts.push_back(at(9.0, 0.6));
    pts.push_back(at(lo - 5.0, -2.6));
    pts.push_back(at(0.5 * (lo + hi), -3.4));
    pts.push_back(at(hi + 5.0, -2.6));
    pts.push_back(at(len - 7.5, 1.4));
    for (int a = -90; a <= 90; a += 30) {
        pts.push_back(at(len + 4.8 * std::cos(a * deg), c + 4.8 * std::sin(a * deg)));
    }
    pts.push_back(at(len - 7.5, 11.6));
    pts.push_back(at(hi + 5.0, 15.4));
    pts.push_back(at(0.5 * (lo + hi), 16.2));
    pts.push_back(at(lo - 5.0, 15.4));
    pts.push_back(at(9.0, 12.6));
    extrude(
        cr, [&] { smooth_closed(cr, pts); }, rocker_depth, shade(rocker_steel, 0.45));
    smooth_closed(cr, pts);
    fill_plate(cr, rocker_steel, 1.0);

    // Slot for the pin: an arc about the control shaft, carried by the rocker.
    const Vec2 shaft = train.control_shaft();
    const double arm = lv.control_arm;
    const double swing = std::abs(train.control_arm_angle(LiftSetting::high)) + 0.14;
    for (int i = 0; i <= 24; ++i) {
        const double b = -swing + 2.0 * swing * i / 24.0;
        const Vec2 q = shaft + arm * Vec2{std::sin(b), -std::cos(b)};
        (i == 0 ? move_to : line_to)(cr, at(q.x, q.y));
    }
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7.0);
    set_rgb(cr, shade(rocker_steel, 0.3));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6.0);
    set_rgb(cr, {0.03, 0.03, 0.035});
    cairo_stroke(cr);
    cairo_restore(cr);

    // Roller on the outside of the arm, where it can be seen riding on the lobe.
    const Vec2 roller = f.at(pose.roller_centre);
    extrude(
        cr, [&] { circle(cr, roller, lv.roller_radius); }, roller_depth, shade(bright_steel, 0.5));
    circle(cr, roller, lv.roller_radius);
    fill_turned(cr, roller, lv.roller_radius, bright_steel, 0.7);
    circle(cr, roller, lv.roller_radius - 1.7);
    set_rgb(cr, {0.0, 0.0, 0.0}, 0.4);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    circle(cr, roller, 2.0);
    fill_turned(cr, roller, 2.0, shade(bright_steel, 0.85), 0.4);
}

void draw_control_lever(cairo_t* cr, const Side& side, const RockerPose& pose) {
    const SideFrame& f = side.frame;
    const Vec2 shaft = f.at(pose.control_shaft);
    const Vec2 pin = f.at(pose.pivot);

    const Vec2 d = pin - shaft;
    const double len = valvetrain::length(d);
    const Vec2 u = (1.0 / len) * d;
    const double r_shaft = 5.4;
    const double r_pin = 3.9;
    // Tapered link between two round bosses.
    std::vector<Vec2> pts;
    const double a_u = std::atan2(u.y, u.x);
    for (int i = 0; i <= 12; ++i) {
        const double a = a_u + pi / 2.0 + pi * i / 12.0;
        pts.push_back(shaft + r_shaft * Vec2{std::cos(a), std::sin(a)});
    }
    for (int i = 0; i <= 12; ++i) {
        const double a = a_u - pi / 2.0 + pi * i / 12.0;
        pts.push_back(pin + r_pin * Vec2{std::cos(a), std::sin(a)});
    }
    extrude(
        cr, [&] { polygon(cr, pts); }, lever_depth, shade(control_brass, 0.45));
    polygon(cr, pts);
    fill_plate(cr, control_brass, 0.8);

    circle(cr, pin, 2.9);
    fill_turned(cr, pin, 2.9, bright_steel, 0.5);
    circle(cr, shaft, 4.3);
    fill_turned(cr, shaft, 4.3, shade(bright_steel, 0.9), 0.5);
    // Hexagon socket in the shaft end.
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) hex.push_back(shaft + 1.9 * Vec2{std::cos(i * pi / 3.0), std::sin(i * pi / 3.0)});
    polygon(cr, hex);
    set_rgb(cr, {0.05, 0.05, 0.06});
    cairo_fill(cr);
}

void draw_control_housing(cairo_t* cr, const Side& side, const RockerPose& pose) {
    const Vec2 shaft = side.frame.at(pose.control_shaft);
    circle(cr, shaft, 8.0);
    fill_turned(cr, shaft, 8.0, shade(casting, 1.1), 1.0);
}

// Soft shadow of the moving parts on the head behind them, thrown away from the light.
void cast_shadow(cairo_t* cr, cairo_pattern_t* parts) {
    const Vec2 away = -1.0 * light_direction();
    for (int k = 1; k <= 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 0.9 * k * away.x, 0.9 * k * away.y);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.16);
        cairo_mask(cr, parts);
        cairo_restore(cr);
    }
}

// The moving parts of one side, the order of the pictures' drawing.
void draw_moving_parts(cairo_t* cr, const Side& side, const ValveTrain& train, const RockerPose& pose) {
    draw_camshaft(cr, side, train, pose);
    draw_spring_seat(cr, side.frame);
    draw_spring_coils(cr, side.frame, pose.valve_lift, false);
    draw_guide(cr, side.frame);
    draw_valve(cr, side, pose.valve_lift);
    draw_spring_coils(cr, side.frame, pose.valve_lift, true);
    draw_retainer(cr, side.frame, pose.valve_lift);
    draw_rocker(cr, side, train, pose);
    draw_control_lever(cr, side, pose);
}

}  // namespace

RgbImage render_frame(const ValveTrain& train, const valvetrain::FramePhase& phase) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame_width, frame_height);
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot create a drawing surface");
    }

    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_paint(cr);
    cairo_translate(cr, origin_px.x, origin_px.y);
    cairo_scale(cr, px_per_mm, px_per_mm);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    const Side sides[] = {make_side(Valve::intake), make_side(Valve::exhaust)};
    RockerPose poses[2];
    for (int i = 0; i < 2; ++i) poses[i] = train.pose(sides[i].valve, phase.camshaft_deg, phase.setting);

    draw_bore(cr);
    draw_head_casting(cr, sides[0], sides[1], train);
    for (int i = 0; i < 2; ++i) {
        const Side& side = sides[i];
        const RockerPose& pose = poses[i];
        cairo_push_group(cr);
        draw_control_housing(cr, side, pose);
        draw_moving_parts(cr, side, train, pose);
        cairo_pattern_t* parts = cairo_pop_group(cr);
        cast_shadow(cr, parts);
        cairo_set_source(cr, parts);
        cairo_paint(cr);
        cairo_pattern_destroy(parts);
    }

    cairo_destroy(cr);
    cairo_surface_flush(surface);

    RgbImage image{frame_width, frame_height, {}};
    image.pixels.resize(static_cast<std::size_t>(frame_width) * frame_height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::size_t o = 0;
    for (int y = 0; y < frame_height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < frame_width; ++x) {
            const std::uint32_t px = row[x];
            image.pixels[o++] = static_cast<std::uint8_t>(px >> 16);
            image.pixels[o++] = static_cast<std::uint8_t>(px >> 8);
            image.pixels[o++] = static_cast<std::uint8_t>(px);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

cairo_surface_t* record_icon(const ValveTrain& train, double side) {
    // The exhaust side, its valve fully open in the high setting: the cam's nose on the roller.
    const Side parts = make_side(Valve::exhaust);
    double full_lift_deg = 0.0;
    for (int d = 1; d < 360; ++d) {
        if (train.valve_lift(parts.valve, d, LiftSetting::high) >
            train.valve_lift(parts.valve, full_lift_deg, LiftSetting::high))
            full_lift_deg = d;
    }
    const RockerPose pose = train.pose(parts.valve, full_lift_deg, LiftSetting::high);

    // Measure where the parts leave ink, then centre them in the square.
    cairo_surface_t* sketch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* measure = cairo_create(sketch);
    draw_moving_parts(measure, parts, train, pose);
    cairo_destroy(measure);
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    cairo_recording_surface_ink_extents(sketch, &x, &y, &w, &h);
    cairo_surface_destroy(sketch);
    if (w <= 0.0 || h <= 0.0) throw std::runtime_error("the icon's parts left no ink");

    // A dark rim round the whole outline, at least a pixel wide, keeps the small sizes
    // apart from light and dark panels alike; the parts fill the square inside it.
    const double rim = std::max(1.0, side / 64.0);
    const double scale = (side - 2.0 * rim - 1.0) / std::max(w, h);
    // The parts are recorded in the square's own units, then laid down as the rim's masks
    // and as themselves: cairo's SVG output misplaces masks taken under a scaled matrix.
    const cairo_rectangle_t square{0.0, 0.0, side, side};
    cairo_surface_t* parts_drawn = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &square);
    cairo_t* pen = cairo_create(parts_drawn);
    cairo_translate(pen, 0.5 * side, 0.5 * side);
    cairo_scale(pen, scale, scale);
    cairo_translate(pen, -(x + 0.5 * w), -(y + 0.5 * h));
    cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
    draw_moving_parts(pen, parts, train, pose);
    cairo_destroy(pen);

    cairo_surface_t* icon = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &square);
    cairo_t* cr = cairo_create(icon);
    constexpr int rim_steps = 12;
    cairo_set_source_rgba(cr, 0.04, 0.04, 0.05, 0.9);
    for (int i = 0; i < rim_steps; ++i) {
        const double a = 2.0 * pi * i / rim_steps;
        cairo_mask_surface(cr, parts_drawn, rim * std::cos(a), rim * std::sin(a));
    }
    cairo_set_source_surface(cr, parts_drawn, 0.0, 0.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(parts_drawn);  // the icon's recording holds it
    return icon;
}

}  // namespace render
