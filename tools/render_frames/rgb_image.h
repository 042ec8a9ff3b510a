#pragma once

#include <cstdint>
#include <vector>

namespace render {

// Tightly packed 8-bit RGB pixels, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace render
