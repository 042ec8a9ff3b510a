/*
 * Checks the three rules of display_scale, each answering with a whole scale from 1 to 4: for_dpi
 * reads a dpi setting string, for_ratio takes a device pixel ratio, and fitting lowers a scale
 * until an area fits a room.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "window/display_scale.h"

namespace {

struct ScaleCase {
    const char* xft_dpi;
    int scale;
};

TEST(DisplayScale, NearestWholeNumberToDpiOver96FromOneToFour) {
    // The scale is dpi / 96 rounded half up and clamped to 1 ... 4: 143.9 / 96 is just under 1.5,
    // so 1, while 144 / 96 is 1.5, so 2. Surrounding spaces are accepted; a sign, suffix, hex,
    // nan, inf or an out-of-range number gives 1.
    const ScaleCase cases[] = {
        {"", 1},                                                // no setting
        {"96", 1},     {"120", 1},   {"143.9", 1}, {"144", 2},  // halves round up
        {"192", 2},    {"288", 3},   {"400", 4},   {"480", 4},   {"9600", 4}, {"48", 1},
        {"1", 1},      {" 192 ", 2}, {"192.0", 2}, {"0", 1},     {"-192", 1}, {"abc", 1},
        {"192dpi", 1}, {"nan", 1},   {"inf", 1},   {"1e400", 1}, {"+192", 1}, {"0x60", 1},
    };
    for (const ScaleCase& c : cases) EXPECT_EQ(display_scale::for_dpi(c.xft_dpi), c.scale) << '"' << c.xft_dpi << '"';
}

TEST(DisplayScale, NearestWholeNumberToTheRatioFromOneToFour) {
    const std::pair<double, int> cases[] = {
        {1, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2}, {1.75, 2},         {2, 2},        {2.5, 3}, {3, 3}, {4, 4},
        {8, 4}, {0.5, 1},  {0, 1},    {-2, 1},  {std::nan(""), 1}, {HUGE_VAL, 1},
    };
    // NaN and HUGE_VAL give 1 rather than 4, while 8 clamps to 4.
    for (const auto& [ratio, scale] : cases) EXPECT_EQ(display_scale::for_ratio(ratio), scale) << ratio;
}

// The answer is the largest s not above scale with 512 * s <= width and 384 * s <= height, or 1
// when none fits: at 1170 wide and scale 3, 1536 is too wide but 1024 fits, so 2.
TEST(DisplayScale, LargestScaleNotAboveTheDensitysAtWhichTheAreaFitsTheRoom) {
    struct FitCase {
        int scale, room_width, room_height, fits;
        const char* what;
    };
    // Rooms in device pixels, less a 20-pixel title bar at the device's ratio.
    const FitCase cases[] = {
        {3, 1170, 2532 - 60, 2, "a 390 x 844 phone at ratio 3"},
        {3, 2532, 1170 - 60, 2, "the same phone turned"},
        {2, 720, 1480 - 40, 1, "a 360 x 740 phone at ratio 2"},
        {2, 1536, 2048 - 40, 2, "a 768 x 1024 tablet at ratio 2"},
        {2, 1024, 768, 2, "exactly the area at 2"},
        {2, 1023, 768, 1, "a pixel too narrow for 2"},
        {2, 1024, 767, 1, "a pixel too short for 2"},
        {1, 400, 300, 1, "not even 1 fits: the page shrinks the canvas"},
        {4, 4000, 4000, 4, "room to spare"},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(display_scale::fitting(c.scale, 512, 384, c.room_width, c.room_height), c.fits) << c.what;
}

}  // namespace
