#pragma once

#include <cstdint>

#include "frames/picture.h"

// The display area Picture1: 512 x 768 pixels with a 2-pixel sunken border at the window's
// top-left, twice as tall as the 512 x 384 client area, so only its upper part shows.
// Its user scale spans 512 units across and 384 down its 508 x 764-pixel inner area.
// These are the sizes on a standard screen; at display scale s every pixel of them is an
// s x s block of device pixels, and the functions below take and give device pixels.
namespace display_area {

constexpr int client_width = 512;  // the window's client area
constexpr int client_height = 384;
constexpr int outer_width = 512;
constexpr int outer_height = 768;
constexpr int border = 2;
constexpr int inner_width = outer_width - 2 * border;    // 508
constexpr int inner_height = outer_height - 2 * border;  // 764
constexpr float user_width = 512;                        // the inner area in user units
constexpr float user_height = 384;

// The classic three-dimensional colours, 0xRRGGBB: a sunken edge is dark above and to the left.
constexpr std::uint32_t face_rgb = 0xD4D0C8;         // window and display area background
constexpr std::uint32_t shadow_rgb = 0x808080;       // outer top and left
constexpr std::uint32_t dark_shadow_rgb = 0x404040;  // inner top and left
constexpr std::uint32_t highlight_rgb = 0xFFFFFF;    // outer bottom and right

// A block of pixels (in the build's pixel_layout) to draw into; `pitch` counts pixels, not bytes.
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

// A client-area device pixel in user units (possibly negative or beyond the area outside
// it): divided by the scale, fraction kept, it is a pixel of the standard-size window.
UserPoint to_user_units(int column, int row, int scale);

// Whether a client-area device pixel lies on the display area, border included / inner area only.
bool on_display_area(int column, int row, int scale);
bool over_inner_area(int column, int row, int scale);

// Draws the window's background, the display area's border and its empty inner area.
void draw_chrome(PixelView target, int scale);

// Draws `picture` at the inner area's origin, each pixel an exact scale x scale block,
// clipped to the inner area and the target, and returns the rectangle it covered.
Rect draw_picture(PixelView target, const Picture& picture, int scale);
// The rectangle draw_picture covers in `target`.
Rect picture_rect(PixelView target, int scale);

}  // namespace display_area
