#pragma once

#include <span>
#include <vector>

#include "readme_animation/gif_writer.h"
#include "readme_animation/palette.h"

namespace readme_animation {

// The pace of the pictures: the program's own at its start, about 15 a second.
inline constexpr int pictures_per_second = 15;

// Hundredths of a second that picture `i` (0-based) stays: each picture ends at the hundredth
// nearest its exact time, so the delays run 7, 6, 7, ... and every third picture ends exactly.
int delay_cs(int i);

// Colours of the palette: the 256th index is the see-through one.
inline constexpr int palette_colours = 255;

// The GIF's pictures for `pictures` (each width x height, 0xRRGGBB) in their order: the first
// whole, each later one as the rectangle of pixels that differ visibly from what is shown by
// then, with the rest of it see-through. `palette` holds at most palette_colours colours.
std::vector<GifFrame> animation_frames(std::span<const std::vector<Rgb>> pictures, int width, int height,
                                       std::span<const Rgb> palette);

}  // namespace readme_animation
