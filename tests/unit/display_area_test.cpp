#include <gtest/gtest.h>

#include <vector>

#include "window/display_area.h"

namespace {

using namespace display_area;

struct MapCase {
    int column, row;
    float x, y;
};

TEST(DisplayArea, ClientPixelsMapToUserUnits) {
    const MapCase cases[] = {
        {2, 2, 0.0f, 0.0f},                  // the inner area's origin
        {0, 0, -512.0f / 254, -384.0f / 382},  // on the border (only with a button held)
        {256, 193, 254 * 512.0f / 508, 191 * 384.0f / 764},
        {509, 383, 507 * 512.0f / 508, 381 * 384.0f / 764},  // last visible pixel
        {2, 384, 0.0f, 192.0f},  // the first row below the window
        {-40, 900, -42 * 512.0f / 508, 898 * 384.0f / 764},
    };
    for (const MapCase& c : cases) {
        const UserPoint u = to_user_units(c.column, c.row);
        EXPECT_FLOAT_EQ(u.x, c.x) << "column " << c.column;
        EXPECT_FLOAT_EQ(u.y, c.y) << "row " << c.row;
    }
    // The visible rows end just short of 192 units: y never gets near 384 inside the window.
    EXPECT_LT(to_user_units(0, client_height - 1).y, 192.0f);
    EXPECT_GT(to_user_units(0, client_height - 1).y, 191.0f);
}

TEST(DisplayArea, InnerAreaExcludesTheBorder) {
    EXPECT_FALSE(over_inner_area(1, 100));
    EXPECT_TRUE(over_inner_area(2, 2));
    EXPECT_TRUE(over_inner_area(509, 383));
    EXPECT_FALSE(over_inner_area(510, 100));
    EXPECT_FALSE(over_inner_area(100, 1));
    EXPECT_TRUE(on_display_area(0, 0));
    EXPECT_TRUE(on_display_area(511, 383));
    EXPECT_FALSE(on_display_area(512, 10));
}

class Drawing : public ::testing::Test {
protected:
    // A window one pixel wider and taller than usual on each side shows what spills over.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(600 * 800, 0x123456);
    PixelView view{pixels.data(), 600, 800, 600};
    std::uint32_t at(int x, int y) const { return pixels[y * 600 + x]; }
};

TEST_F(Drawing, PictureSitsAtTwoTwoClippedToTheInnerArea) {
    Picture picture;
    picture.pixels.resize(Picture::width * Picture::height);
    for (int y = 0; y < Picture::height; ++y)
        for (int x = 0; x < Picture::width; ++x) picture.pixels[y * Picture::width + x] = (y << 12) | x;
    draw_chrome(view);
    const Rect r = draw_picture(view, picture);
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.w, 508) << "the four rightmost columns are cut off";
    EXPECT_EQ(r.h, 384) << "in a tall window the whole height shows";
    EXPECT_EQ(at(2, 2), 0u);
    EXPECT_EQ(at(509, 2), 507u);
    EXPECT_EQ(at(2, 385), 383u << 12);
    EXPECT_NE(at(510, 2) & 0xFFF, 508u) << "column 508 of the picture must not be drawn";

    // In the usual window, 382 rows show.
    std::vector<std::uint32_t> small(512 * 384);
    EXPECT_EQ(draw_picture({small.data(), 512, 384, 512}, picture).h, 382);
    EXPECT_EQ(small[383 * 512 + 2], 381u << 12);
}

TEST_F(Drawing, BorderIsSunkenDarkAboveAndLeftLightBelowAndRight) {
    draw_chrome(view);
    auto brightness = [](std::uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); };
    const int mid = 300;
    EXPECT_LT(brightness(at(mid, 0)), brightness(at(mid, 767)));
    EXPECT_LT(brightness(at(0, mid)), brightness(at(511, mid)));
    EXPECT_LT(brightness(at(mid, 1)), brightness(at(mid, 766)));
    EXPECT_LT(brightness(at(1, mid)), brightness(at(510, mid)));
    EXPECT_EQ(at(mid, 0), at(0, mid));
    EXPECT_NE(at(mid, 0), at(mid, 1)) << "two distinct rings";
    // Nothing is left unpainted, inside or beyond the display area.
    for (const auto& [x, y] : {std::pair{300, 300}, std::pair{599, 799}, std::pair{550, 10}})
        EXPECT_NE(at(x, y), 0x123456u) << x << "," << y;
}

}  // namespace
