#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace readme_animation {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// Channel i of a colour: 0 red, 1 green, 2 blue.
constexpr int channel(Rgb c, int i) { return static_cast<int>(c >> (16 - 8 * i) & 0xFF); }

// How much a difference in each channel counts: a cheap stand-in for the eye's weights that
// needs only integers, so every machine picks the same colours.
inline constexpr std::array<int, 3> channel_weights = {3, 4, 2};

// How far apart two colours look: their channels' squared differences, weighted.
constexpr int colour_distance(Rgb a, Rgb b) {
    int d = 0;
    for (int i = 0; i < 3; ++i)
        d += channel_weights[i] * (channel(a, i) - channel(b, i)) * (channel(a, i) - channel(b, i));
    return d;
}

// Up to `colours` colours that stand for all pixels of `pictures` (each a list of 0xRRGGBB):
// median cut on the pixels' histogram, then a few rounds of k-means. Integer arithmetic and
// fixed tie-breaks throughout, so the same pictures always give the same palette.
std::vector<Rgb> choose_palette(std::span<const std::vector<Rgb>> pictures, int colours);

// The palette entry nearest each colour, remembered per colour: a picture has a few ten
// thousand distinct colours but hundreds of thousands of pixels.
class NearestColour {
public:
    explicit NearestColour(std::span<const Rgb> palette);
    std::uint8_t operator()(Rgb colour);

private:
    std::span<const Rgb> palette_;
    std::vector<std::int16_t> known_;  // per 0xRRGGBB: the index, or -1 not looked up yet
};

}  // namespace readme_animation
