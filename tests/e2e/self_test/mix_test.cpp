// The kit telling a window that shows two pictures at once, one after the other, from one
// picture, from three, and from anything else.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "frames/decode.h"
#include "frames/embedded_frames.h"
#include "kit/screen.h"

namespace {

using kit::frame_visible_height;
using kit::frame_visible_width;

// The frame area as the program draws picture `upper` at `scale` over the top `rows` device
// rows and the first `columns` of the next, picture `lower` from there on; for `band` pixels
// from there the two take turns.
std::vector<std::uint32_t> drawn(int upper, int lower, int rows, int scale, int columns = 0, int band = 0) {
    static const Holders pictures = [] {
        Holders h;
        if (const std::string error = decode_holders(embedded_frames(), h); !error.empty())
            throw std::runtime_error(error);
        return h;
    }();
    const int width = frame_visible_width * scale;
    std::vector<std::uint32_t> area(static_cast<std::size_t>(width) * frame_visible_height * scale);
    for (int y = 0; y < frame_visible_height * scale; ++y) {
        for (int x = 0; x < width; ++x) {
            const int from_split = (y - rows) * width + x - columns;
            const bool taking_turns = from_split >= 0 && from_split < band;
            area[static_cast<std::size_t>(y) * width + x] =
                pictures[from_split < 0 || (taking_turns && from_split % 2 == 0) ? upper : lower]
                    .pixels[static_cast<std::size_t>(y / scale) * Picture::width + x / scale] &
                kit::rgb_mask;
        }
    }
    return area;
}

struct MixCase {
    const char* what;
    int upper, lower, rows, scale;
    int columns = 0;
    int band = 0;
};

class MixOfTwo : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixOfTwo, IsToldWithBothPictures) {
    const MixCase c = GetParam();
    const std::optional<kit::Mix> mix = kit::identify_mix(
        drawn(c.upper, c.lower, c.rows, c.scale, c.columns, c.band).data(), c.scale);
    ASSERT_TRUE(mix.has_value()) << c.what;
    EXPECT_TRUE(mix->of(c.upper, c.lower) && mix->of(c.lower, c.upper)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(, MixOfTwo,
                         ::testing::Values(MixCase{"the next phase over the half", 7, 6, 191, 1},
                                           MixCase{"one phase back, low down", 3, 4, 250, 1},
                                           MixCase{"the other lift setting", 2, 14, 300, 1},
                                           MixCase{"split between the two rows of a block", 11, 10, 381, 2},
                                           MixCase{"split inside a row", 7, 6, 191, 1, 250},
                                           MixCase{"split inside a block", 10, 11, 381, 2, 501},
                                           MixCase{"taking turns for most of a row", 4, 3, 290, 1, 176, 400},
                                           MixCase{"split between two rows of blocks", 0, 23, 400, 2}));

TEST(NoMix, OnePictureAloneIsNoMix) {
    for (const int scale : {1, 2})
        EXPECT_FALSE(kit::identify_mix(drawn(5, 5, 100, scale).data(), scale).has_value()) << "scale " << scale;
}

TEST(NoMix, ThreePicturesAreNoMix) {
    std::vector<std::uint32_t> area = drawn(8, 9, 100, 1);
    const std::vector<std::uint32_t> third = drawn(10, 10, 0, 1);
    const std::size_t from = static_cast<std::size_t>(250) * frame_visible_width;
    std::copy(third.begin() + from, third.end(), area.begin() + from);
    EXPECT_FALSE(kit::identify_mix(area.data(), 1).has_value());
}

// Seen under Wine at twice the density: rows of the old picture inside the new one.
TEST(MixInParts, ABandOfTheOldInsideTheNew) {
    std::vector<std::uint32_t> area = drawn(4, 4, 0, 2);
    const std::vector<std::uint32_t> old = drawn(3, 3, 0, 2);
    const std::size_t width = 2 * frame_visible_width;
    std::copy(old.begin() + 405 * width + 286, old.begin() + 439 * width + 640, area.begin() + 405 * width + 286);
    const std::optional<kit::Mix> mix = kit::identify_mix(area.data(), 2);
    ASSERT_TRUE(mix.has_value());
    EXPECT_TRUE(mix->of(4, 3));
}

TEST(NoMix, OnePixelOffIsNoMix) {
    std::vector<std::uint32_t> area = drawn(8, 9, 100, 2);
    area[area.size() / 2] ^= 1;
    EXPECT_FALSE(kit::identify_mix(area.data(), 2).has_value());
}

}  // namespace
