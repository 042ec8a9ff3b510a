#include "window/display_area.h"

#include <algorithm>
#include <cstring>

namespace display_area {

namespace {
constexpr std::uint32_t face = pixel_of(face_rgb);
constexpr std::uint32_t shadow = pixel_of(shadow_rgb);
constexpr std::uint32_t dark_shadow = pixel_of(dark_shadow_rgb);
constexpr std::uint32_t highlight = pixel_of(highlight_rgb);
constexpr std::uint32_t light = face;  // inner bottom and right

// The first pixel of row `y`; the offset is taken in ptrdiff_t, where rows times pitch cannot overflow.
std::uint32_t* row(PixelView t, int y) { return t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch; }

// Writes each of the first pixels of `from` `S` times into `to`, `w` pixels in all. The
// fixed count lets the compiler vectorise it: at scale 2 it is as fast as a plain copy.
template <int S>
void widen(const std::uint32_t* from, std::uint32_t* to, int w) {
    const int whole = w / S;
    for (int x = 0; x < whole; ++x)
        for (int i = 0; i < S; ++i) to[x * S + i] = from[x];
    for (int x = whole * S; x < w; ++x) to[x] = from[x / S];
}

void widen(const std::uint32_t* from, std::uint32_t* to, int w, int scale) {
    switch (scale) {
        case 2: widen<2>(from, to, w); break;
        case 3: widen<3>(from, to, w); break;
        case 4: widen<4>(from, to, w); break;
        default:
            for (int x = 0; x < w; ++x) to[x] = from[x / scale];
            break;
    }
}

// Fills `r`, given in standard-size pixels, at `scale`; clipped to the target.
void fill(PixelView t, Rect r, int scale, std::uint32_t colour) {
    const int x0 = std::max(r.x * scale, 0), x1 = std::min((r.x + r.w) * scale, t.width);
    const int y0 = std::max(r.y * scale, 0), y1 = std::min((r.y + r.h) * scale, t.height);
    for (int y = y0; y < y1; ++y) std::fill(row(t, y) + x0, row(t, y) + x1, colour);
}
}  // namespace

UserPoint to_user_units(int column, int row, int scale) {
    // Computed in double and rounded once, so every pixel maps to the nearest float.
    return {static_cast<float>((column / static_cast<double>(scale) - border) * user_width / inner_width),
            static_cast<float>((row / static_cast<double>(scale) - border) * user_height / inner_height)};
}

bool on_display_area(int column, int row, int scale) {
    return column >= 0 && column < outer_width * scale && row >= 0 && row < outer_height * scale;
}

bool over_inner_area(int column, int row, int scale) {
    return column >= border * scale && column < (border + inner_width) * scale && row >= border * scale &&
           row < (border + inner_height) * scale;
}

void draw_chrome(PixelView t, int s) {
    fill(t, {0, 0, t.width, t.height}, 1, face);
    // Bottom and right first, so that the dark top and left edges own the corners.
    fill(t, {0, outer_height - 1, outer_width, 1}, s, highlight);
    fill(t, {outer_width - 1, 0, 1, outer_height}, s, highlight);
    fill(t, {1, outer_height - 2, outer_width - 2, 1}, s, light);
    fill(t, {outer_width - 2, 1, 1, outer_height - 2}, s, light);
    fill(t, {0, 0, outer_width - 1, 1}, s, shadow);
    fill(t, {0, 0, 1, outer_height - 1}, s, shadow);
    fill(t, {1, 1, outer_width - 3, 1}, s, dark_shadow);
    fill(t, {1, 1, 1, outer_height - 3}, s, dark_shadow);
}

Rect picture_rect(PixelView t, int s) {
    const int x0 = border * s, y0 = border * s;
    const int w = std::min({Picture::width * s, inner_width * s, t.width - x0});
    const int h = std::min({Picture::height * s, inner_height * s, t.height - y0});
    if (w <= 0 || h <= 0) return {x0, y0, 0, 0};
    return {x0, y0, w, h};
}

Rect draw_picture(PixelView t, const Picture& picture, int s) {
    const Rect r = picture_rect(t, s);
    const int x0 = r.x, y0 = r.y, w = r.w, h = r.h;
    const auto row_bytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
    for (int y = 0; y < h; y += s) {
        const std::uint32_t* from = picture.pixels.data() + static_cast<std::ptrdiff_t>(y / s) * Picture::width;
        std::uint32_t* to = row(t, y + y0) + x0;
        if (s == 1) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        // Widen the picture's row once, then repeat it for the rest of its block of rows.
        widen(from, to, w, s);
        for (int r = 1; r < s && y + r < h; ++r) std::memcpy(row(t, y + y0 + r) + x0, to, row_bytes);
    }
    return {x0, y0, w, h};
}

}  // namespace display_area
