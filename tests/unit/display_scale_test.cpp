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
    for (const auto& [ratio, scale] : cases) EXPECT_EQ(display_scale::for_ratio(ratio), scale) << ratio;
}

}  // namespace
