#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A decoded frame picture in the window's pixel format (XRGB8888, rows top to bottom).
struct Picture {
    static constexpr int width = 512;
    static constexpr int height = 384;
    std::vector<std::uint32_t> pixels;
};

constexpr int frame_count = 24;

// The hidden frame holders Image1 ... Image24: holder ImageN is element N - 1.
using Holders = std::array<Picture, frame_count>;

// The frame table: entry i refers to the picture of holder Image(i + 1), never a copy.
using FrameTable = std::array<const Picture*, frame_count>;
