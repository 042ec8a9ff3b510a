#include "frames/embedded_frames.h"

// Begin and end of each picture, laid out by the C++ file the build generates.
extern "C" const unsigned char* const torvane_frame_bounds[2 * frame_count];

std::array<std::span<const unsigned char>, frame_count> embedded_frames() {
    std::array<std::span<const unsigned char>, frame_count> jpegs;
    for (std::size_t i = 0; i < jpegs.size(); ++i)
        jpegs[i] = {torvane_frame_bounds[2 * i], torvane_frame_bounds[2 * i + 1]};
    return jpegs;
}
