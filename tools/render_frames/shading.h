#pragma once

#include <cairo.h>

#include "render_frames/geometry.h"

namespace render {

using valvetrain::Vec2;

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

Rgb shade(Rgb c, double k);  // scaled brightness, clamped to 1

// Every part is lit from the same direction: the upper left of the picture.
// Unit vector towards the light, in picture coordinates (y down).
Vec2 light_direction();

// The fill functions consume the current path.

// Flat machined face: brightest towards the light, with a bevelled rim.
void fill_plate(cairo_t* cr, Rgb base, double bevel);

// Surface of revolution seen from the side; `edge_a` and `edge_b` are points on
// its two silhouette edges, straight across the axis.
void fill_cylinder(cairo_t* cr, Vec2 edge_a, Vec2 edge_b, Rgb base);

// Turned face seen end-on, centred on `centre` and reaching out to `radius`.
void fill_turned(cairo_t* cr, Vec2 centre, double radius, Rgb base, double bevel);

// Thick round wire along the current path (springs).
void stroke_wire(cairo_t* cr, double width, Rgb base);

}  // namespace render
