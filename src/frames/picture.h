#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// How a pixel's colours lie in its 32-bit word, as the window's surface takes them: 0xXXRRGGBB
// (XRGB8888) on the desktops. A build for a window that takes another order names it here.
enum class PixelLayout { xrgb, xbgr };
#ifndef TORVANE_PIXEL_LAYOUT
#define TORVANE_PIXEL_LAYOUT xrgb
#endif
constexpr PixelLayout pixel_layout = PixelLayout::TORVANE_PIXEL_LAYOUT;

// Where the colour 0xRRGGBB lies in a pixel word of this build's layout.
constexpr std::uint32_t channels_of(std::uint32_t rgb) {
    if (pixel_layout == PixelLayout::xrgb) return rgb;
    return (rgb & 0x00FF00) | (rgb >> 16 & 0xFF) | (rgb & 0xFF) << 16;
}

// The pixel word of the colour 0xRRGGBB as drawn. Its X byte is full, as the decoder writes it:
// a web canvas takes that byte as opacity, and the desktops ignore it.
constexpr std::uint32_t pixel_of(std::uint32_t rgb) { return channels_of(rgb) | 0xFF000000; }

// Makes a vector's new elements without setting them: a picture's pixels are all written by
// the decoder, and setting them to zero first took a seventh of a page's decoding.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A decoded frame picture in the window's pixel layout (rows top to bottom).
struct Picture {
    static constexpr int width = 512;
    static constexpr int height = 384;
    std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels;
};

constexpr int frame_count = 24;

// The hidden frame holders Image1 ... Image24: holder ImageN is element N - 1.
using Holders = std::array<Picture, frame_count>;

// The frame table: entry i refers to the picture of holder Image(i + 1), never a copy.
using FrameTable = std::array<const Picture*, frame_count>;
