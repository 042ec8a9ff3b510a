#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readme_animation/palette.h"

namespace readme_animation {

// One picture of an animated GIF: a rectangle of palette indices drawn over what is shown
// (nothing is cleared between pictures), then shown for delay_cs hundredths of a second.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;        // width x height, rows top to bottom
    std::optional<std::uint8_t> see_through;  // the index that leaves the pixel below as it is
    int delay_cs = 0;
};

// A GIF89a of width x height that plays `frames` in a loop forever, with one palette of at
// most 256 colours for all of them. The bytes depend on nothing else.
std::vector<std::uint8_t> write_gif(int width, int height, std::span<const Rgb> palette,
                                    std::span<const GifFrame> frames);

}  // namespace readme_animation
