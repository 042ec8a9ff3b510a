#pragma once

#include <cstdint>

#include "frames/picture.h"

// The display area Picture1: 512 x 768 pixels with a 2-pixel sunken border at the window's
// top-left, twice as tall as the 512 x 384 client area, so only its upper part shows.
// Its user scale spans 512 units across and 384 down its 508 x 764-pixel inner area.
namespace display_area {

constexpr int client_width = 512;  // the window's client area
constexpr int client_height = 384;
constexpr int outer_width = 512;
constexpr int outer_height = 768;
constexpr int border = 2;
constexpr int inner_width = outer_width - 2 * border;    // 508
constexpr int inner_height = outer_height - 2 * border;  // 764

// A block of XRGB8888 pixels to draw into; `pitch` counts pixels, not bytes.
struct PixelView {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

struct Rect {
    int x, y, w, h;
};

struct UserPoint {
    float x, y;
};

// A client-area pixel in user units (possibly negative or beyond the area outside it).
UserPoint to_user_units(int column, int row);

// Whether a client-area pixel lies on the display area, border included / inner area only.
bool on_display_area(int column, int row);
bool over_inner_area(int column, int row);

// Draws the window's background, the display area's border and its empty inner area.
void draw_chrome(PixelView target);

// Draws `picture` unscaled at the inner area's origin, clipped to the inner area and the
// target, and returns the rectangle it covered.
Rect draw_picture(PixelView target, const Picture& picture);

}  // namespace display_area
