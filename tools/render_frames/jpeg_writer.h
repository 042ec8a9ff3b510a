#pragma once

#include <cstdint>
#include <vector>

#include "render_frames/rgb_image.h"

namespace render {

// Baseline JPEG, 4:2:0, JFIF 1.01 at 96 dpi. Throws std::runtime_error if the
// encoder fails.
std::vector<std::uint8_t> encode_jpeg(const RgbImage& image, int quality);

}  // namespace render
