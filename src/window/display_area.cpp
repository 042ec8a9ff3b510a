#include "window/display_area.h"

#include <algorithm>
#include <cstring>

namespace display_area {

namespace {
// The classic three-dimensional colours: a sunken edge is dark above and to the left.
constexpr std::uint32_t face = 0xD4D0C8;         // window and display area background
constexpr std::uint32_t shadow = 0x808080;       // outer top and left
constexpr std::uint32_t dark_shadow = 0x404040;  // inner top and left
constexpr std::uint32_t highlight = 0xFFFFFF;    // outer bottom and right
constexpr std::uint32_t light = face;            // inner bottom and right

void fill(PixelView t, Rect r, std::uint32_t colour) {
    const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, t.width);
    const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, t.height);
    for (int y = y0; y < y1; ++y) std::fill(t.pixels + y * t.pitch + x0, t.pixels + y * t.pitch + x1, colour);
}
}  // namespace

UserPoint to_user_units(int column, int row) {
    // Computed in double and rounded once, so every pixel maps to the nearest float.
    return {static_cast<float>((column - border) * 512.0 / inner_width),
            static_cast<float>((row - border) * 384.0 / inner_height)};
}

bool on_display_area(int column, int row) {
    return column >= 0 && column < outer_width && row >= 0 && row < outer_height;
}

bool over_inner_area(int column, int row) {
    return column >= border && column < border + inner_width && row >= border &&
           row < border + inner_height;
}

void draw_chrome(PixelView t) {
    fill(t, {0, 0, t.width, t.height}, face);
    // Bottom and right first, so that the dark top and left edges own the corners.
    fill(t, {0, outer_height - 1, outer_width, 1}, highlight);
    fill(t, {outer_width - 1, 0, 1, outer_height}, highlight);
    fill(t, {1, outer_height - 2, outer_width - 2, 1}, light);
    fill(t, {outer_width - 2, 1, 1, outer_height - 2}, light);
    fill(t, {0, 0, outer_width - 1, 1}, shadow);
    fill(t, {0, 0, 1, outer_height - 1}, shadow);
    fill(t, {1, 1, outer_width - 3, 1}, dark_shadow);
    fill(t, {1, 1, 1, outer_height - 3}, dark_shadow);
}

Rect draw_picture(PixelView t, const Picture& picture) {
    const int w = std::min({Picture::width, inner_width, t.width - border});
    const int h = std::min({Picture::height, inner_height, t.height - border});
    if (w <= 0 || h <= 0) return {border, border, 0, 0};
    for (int y = 0; y < h; ++y)
        std::memcpy(t.pixels + (y + border) * t.pitch + border, picture.pixels.data() + y * Picture::width,
                    static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    return {border, border, w, h};
}

}  // namespace display_area
