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
        {2, 2, 0.0f, 0.0f},                    // the inner area's origin
        {0, 0, -512.0f / 254, -384.0f / 382},  // on the border (only with a button held)
        {256, 193, 254 * 512.0f / 508, 191 * 384.0f / 764},
        {509, 383, 507 * 512.0f / 508, 381 * 384.0f / 764},  // last visible pixel
        {2, 384, 0.0f, 192.0f},                              // the first row below the window
        {-40, 900, -42 * 512.0f / 508, 898 * 384.0f / 764},
    };
    for (const MapCase& c : cases) {
        const UserPoint u = to_user_units(c.column, c.row, 1);
        EXPECT_FLOAT_EQ(u.x, c.x) << "column " << c.column;
        EXPECT_FLOAT_EQ(u.y, c.y) << "row " << c.row;
    }
    // The visible rows end just short of 192 units: y never gets near 384 inside the window.
    EXPECT_LT(to_user_units(0, client_height - 1, 1).y, 192.0f);
    EXPECT_GT(to_user_units(0, client_height - 1, 1).y, 191.0f);
}

TEST(DisplayArea, AtScale2ADevicePixelIsHalfAPixelOfTheStandardWindow) {
    const MapCase cases[] = {
        {4, 4, 0.0f, 0.0f},
        {5, 5, 0.5f * 512 / 508, 0.5f * 384 / 764},           // the fraction is kept
        {1019, 767, 507.5f * 512 / 508, 381.5f * 384 / 764},  // last visible device pixel
        {-80, 1800, -42 * 512.0f / 508, 898 * 384.0f / 764},
    };
    for (const MapCase& c : cases) {
        const UserPoint u = to_user_units(c.column, c.row, 2);
        EXPECT_FLOAT_EQ(u.x, c.x) << "column " << c.column;
        EXPECT_FLOAT_EQ(u.y, c.y) << "row " << c.row;
    }
    // The bottom-right corner gives the same speed as at scale 1, k = x * 20 * y near
    // 1,957,000: its last device pixel is only half a standard pixel further on.
    const UserPoint corner = to_user_units(1019, 767, 2), standard = to_user_units(509, 383, 1);
    EXPECT_NEAR(corner.x * 20.0 * corner.y, standard.x * 20.0 * standard.y, 0.005 * 1957000);
    EXPECT_FALSE(over_inner_area(3, 100, 2));
    EXPECT_TRUE(over_inner_area(4, 4, 2));
    EXPECT_TRUE(over_inner_area(1019, 767, 2));
    EXPECT_FALSE(over_inner_area(1020, 100, 2));
    EXPECT_TRUE(on_display_area(1023, 767, 2));
    EXPECT_FALSE(on_display_area(1024, 10, 2));
}

TEST(DisplayArea, InnerAreaExcludesTheBorder) {
    EXPECT_FALSE(over_inner_area(1, 100, 1));
    EXPECT_TRUE(over_inner_area(2, 2, 1));
    EXPECT_TRUE(over_inner_area(509, 383, 1));
    EXPECT_FALSE(over_inner_area(510, 100, 1));
    EXPECT_FALSE(over_inner_area(100, 1, 1));
    EXPECT_TRUE(on_display_area(0, 0, 1));
    EXPECT_TRUE(on_display_area(511, 383, 1));
    EXPECT_FALSE(on_display_area(512, 10, 1));
}

class Drawing : public ::testing::Test {
protected:
    // A window one pixel wider and taller than usual on each side shows what spills over.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(600 * 800, 0x123456);
    PixelView view{pixels.data(), 600, 800, 600};
    std::uint32_t at(int x, int y) const { return pixels[y * 600 + x]; }
};

// Each pixel tells where it came from: row in the upper bits, column in the lower 12.
Picture numbered_picture() {
    Picture picture;
    picture.pixels.resize(Picture::width * Picture::height);
    for (int y = 0; y < Picture::height; ++y)
        for (int x = 0; x < Picture::width; ++x) picture.pixels[y * Picture::width + x] = (y << 12) | x;
    return picture;
}

TEST_F(Drawing, PictureSitsAtTwoTwoClippedToTheInnerArea) {
    const Picture picture = numbered_picture();
    draw_chrome(view, 1);
    const Rect r = draw_picture(view, picture, 1);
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
    EXPECT_EQ(draw_picture({small.data(), 512, 384, 512}, picture, 1).h, 382);
    EXPECT_EQ(small[383 * 512 + 2], 381u << 12);
}

TEST_F(Drawing, BorderIsSunkenDarkAboveAndLeftLightBelowAndRight) {
    draw_chrome(view, 1);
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

TEST(DrawingAtScale2, EveryPixelIsATwoByTwoBlockAndTheBorderFourPixelsWide) {
    // The window of a 192-dpi desktop: 1024 x 768.
    constexpr int w = 1024, h = 768;
    std::vector<std::uint32_t> pixels(w * h, 0x123456);
    const PixelView view{pixels.data(), w, h, w};
    const auto at = [&](int x, int y) { return pixels[y * w + x]; };
    const Picture picture = numbered_picture();
    draw_chrome(view, 2);
    const Rect r = draw_picture(view, picture, 2);
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.w, 1016) << "508 picture columns, twice as wide";
    EXPECT_EQ(r.h, 764) << "382 picture rows, twice as tall";
    for (const auto& [px, py] :
         {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{250, 100}, std::pair{507, 381}})
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(at(4 + 2 * px + dx, 4 + 2 * py + dy), static_cast<std::uint32_t>((py << 12) | px))
                    << "picture pixel " << px << "," << py;
    // The sunken border: two rings, each two device pixels wide, dark above and to the left.
    EXPECT_EQ(at(500, 0), at(500, 1));
    EXPECT_EQ(at(500, 2), at(500, 3));
    EXPECT_NE(at(500, 1), at(500, 2));
    EXPECT_EQ(at(0, 300), at(500, 0));
    EXPECT_EQ(at(3, 300), at(500, 3));
    EXPECT_EQ(at(1020, 300), at(1021, 300)) << "the light right edge, not picture column 508";
    EXPECT_EQ(at(1022, 300), at(1023, 300));
    EXPECT_NE(at(1020, 300) & 0xFFF, 508u);
}

TEST(DrawingAtScale2, LargerScalesReplicateEveryPixelExactlyToo) {
    const Picture picture = numbered_picture();
    for (const int s : {3, 4}) {
        const int w = 512 * s, h = 384 * s;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0x123456);
        const Rect r = draw_picture({pixels.data(), w, h, w}, picture, s);
        EXPECT_EQ(r.w, 508 * s);
        EXPECT_EQ(r.h, 382 * s);
        for (const auto& [px, py] : {std::pair{0, 0}, std::pair{311, 200}, std::pair{507, 381}})
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    ASSERT_EQ(pixels[static_cast<std::size_t>(2 * s + s * py + dy) * w + 2 * s + s * px + dx],
                              static_cast<std::uint32_t>((py << 12) | px))
                        << "scale " << s << ", picture pixel " << px << "," << py;
        EXPECT_EQ(pixels[static_cast<std::size_t>(2 * s) * w + 510 * s], 0x123456u) << "scale " << s << ": clipped";
    }
}

}  // namespace
