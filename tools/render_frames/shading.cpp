/*
 * Shades machine parts drawn with cairo so that all of them look lit from one fixed direction.
 * Each fill builds a gradient from brightness multiples of a base colour: linear across the path's
 * bounds, linear between two silhouette edges, or radial with its focus pushed towards the light.
 * It fills while keeping the path, may add a bevelled rim clipped to the shape, and then strokes a
 * thin dark outline, which uses up the path. stroke_wire instead strokes copies of the path three
 * times.
 */
#include "render_frames/shading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
    cairo_pattern_add_color_stop_rgba(p, std::clamp(offset, 0.0, 1.0), c.r, c.g, c.b, alpha);
}

// The path is kept for the bevel and outline that follow. The pattern can be destroyed here
// because cairo holds its own reference while the pattern is the source.
void fill_with(cairo_t* cr, cairo_pattern_t* p) {
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// A linear gradient across the current path from its lit side (offset 0) to its shadowed side (1).
cairo_pattern_t* gradient_along_light(cairo_t* cr) {
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    const Vec2 c{0.5 * (x0 + x1), 0.5 * (y0 + y1)};
    // Half the bounding-box diagonal puts both ends at or beyond every corner. A 6 by 8 box gives
    // a reach of 5, so the two ends are 10 apart.
    const double reach = 0.5 * std::hypot(x1 - x0, y1 - y0);
    const Vec2 l = light_direction();
    const Vec2 lit = c + reach * l;
    const Vec2 dark = c - reach * l;
    return cairo_pattern_create_linear(lit.x, lit.y, dark.x, dark.y);
}

// Light catches the rim on the lit side and the far rim falls into shadow.
void bevel_rim(cairo_t* cr, double width) {
    // A zero or negative width draws nothing and leaves the path for the outline.
    if (width <= 0.0) return;
    cairo_pattern_t* p = gradient_along_light(cr);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1.0, 1.0, 1.0, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1.0, 1.0, 1.0, 0.10);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 0.0, 0.0, 0.0, 0.10);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.0, 0.0, 0.0, 0.60);
    cairo_save(cr);
    // Clipping to the shape keeps only the inner half of the doubled stroke, so the rim is `width`
    // wide inside the edge. The restore removes the clip again.
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, 2.0 * width);
    cairo_set_source(cr, p);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

void outline(cairo_t* cr) {
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.85);
    cairo_set_line_width(cr, 0.3);
    cairo_stroke(cr);
}

}  // namespace

// Each channel is clamped only from above. For example, r 0.8 with k 1.45 gives 1.0.
Rgb shade(Rgb c, double k) { return {std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k)}; }

// Normalised to unit length. The negative y points up the picture.
Vec2 light_direction() {
    const double x = -0.55;
    const double y = -0.835;
    const double n = std::hypot(x, y);
    return {x / n, y / n};
}

void fill_plate(cairo_t* cr, Rgb base, double bevel) {
    cairo_pattern_t* p = gradient_along_light(cr);
    add_stop(p, 0.0, shade(base, 1.45));
    add_stop(p, 0.35, shade(base, 1.1));
    add_stop(p, 0.7, shade(base, 0.8));
    add_stop(p, 1.0, shade(base, 0.5));
    fill_with(cr, p);
    bevel_rim(cr, bevel);
    outline(cr);
}

void fill_cylinder(cairo_t* cr, Vec2 edge_a, Vec2 edge_b, Rgb base) {
    // Run the gradient from the silhouette edge nearer the light.
    if (valvetrain::dot(edge_b - edge_a, light_direction()) > 0.0) std::swap(edge_a, edge_b);
    // After the swap, offset 0 lies on the lit edge. Brightness dips at the rim, peaks at 0.26 and
    // darkens towards the far edge.
    cairo_pattern_t* p = cairo_pattern_create_linear(edge_a.x, edge_a.y, edge_b.x, edge_b.y);
    add_stop(p, 0.0, shade(base, 0.6));
    add_stop(p, 0.12, shade(base, 1.05));
    add_stop(p, 0.26, shade(base, 1.7));
    add_stop(p, 0.4, shade(base, 1.1));
    add_stop(p, 0.75, shade(base, 0.6));
    add_stop(p, 0.92, shade(base, 0.32));
    add_stop(p, 1.0, shade(base, 0.45));
    fill_with(cr, p);
    outline(cr);
}

void fill_turned(cairo_t* cr, Vec2 centre, double radius, Rgb base, double bevel) {
    const Vec2 l = light_direction();
    const Vec2 focus = centre + (0.45 * radius) * l;
    // The outer circle is 1.1 times the radius, so the face edge stops just short of the darkest
    // stop.
    cairo_pattern_t* p = cairo_pattern_create_radial(focus.x, focus.y, 0.0, centre.x, centre.y, 1.1 * radius);
    add_stop(p, 0.0, shade(base, 1.5));
    add_stop(p, 0.35, shade(base, 1.15));
    add_stop(p, 0.75, shade(base, 0.85));
    add_stop(p, 1.0, shade(base, 0.55));
    fill_with(cr, p);
    bevel_rim(cr, bevel);
    outline(cr);
}

void stroke_wire(cairo_t* cr, double width, Rgb base) {
    const Vec2 l = light_direction();
    // The path is copied because each layer's stroke consumes it. Clearing it first stops the
    // first stroke from drawing the original along with the appended copy.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    struct Layer {
        double width, offset, k;
    };
    // Dark body, lit flank and a narrow bright streak shifted towards the light.
    const Layer layers[] = {{1.0, 0.0, 0.35}, {0.72, 0.12, 0.85}, {0.3, 0.24, 1.7}};
    for (const Layer& layer : layers) {
        cairo_save(cr);
        cairo_translate(cr, layer.offset * width * l.x, layer.offset * width * l.y);
        cairo_append_path(cr, path);
        // The restore undoes the shift before stroking, so the line width is measured in unshifted
        // units.
        cairo_restore(cr);
        const Rgb c = shade(base, layer.k);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, layer.width * width);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(path);
}

}  // namespace render
