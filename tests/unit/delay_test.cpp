/*
 * Checks delay_counts, which turns a speed k into a number of counts, and busy_wait, which returns
 * how many counts it performed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/delay.h"

namespace {

struct CountCase {
    float k;
    std::int64_t counts;
};

// The count is floor(k) + 1, counting 0 through k: 2.5 gives 0, 1, 2, so 3; negative k and NaN
// give 0, while -0.0 counts as zero and gives 1.
TEST(DelayCounts, CountFromZeroUpToAndIncludingK) {
    const CountCase cases[] = {
        {0.0f, 1},
        {1.0f, 2},
        {2.5f, 3},
        {0.999f, 1},
        {10000.0f, 10001},
        {1000000.0f, 1000001},
        {1999999.0f, 2000000},
        {-0.0f, 1},
        {-0.5f, 0},
        {-1.0f, 0},
        {-1.5e9f, 0},
        {1e10f, 10000000001},  // float holds 10^10 exactly; the count must not wrap at 32 bits
        {16777216.0f, 16777217},
        {4294967296.0f, 4294967297},
        {std::nanf(""), 0},
    };
    for (const CountCase& c : cases) EXPECT_EQ(delay_counts(c.k), c.counts) << "k = " << c.k;
}

TEST(DelayCounts, SaturatesInsteadOfOverflowing) {
    // Counts beyond the int64 range clamp to its maximum instead of wrapping.
    EXPECT_EQ(delay_counts(std::numeric_limits<float>::max()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(delay_counts(std::numeric_limits<float>::infinity()), std::numeric_limits<std::int64_t>::max());
}

TEST(BusyWait, PerformsExactlyTheCountsAskedFor) {
    for (const std::int64_t counts : {0, 1, 2, 1000, 12345}) EXPECT_EQ(busy_wait(counts), counts);
    // A negative request performs nothing.
    EXPECT_EQ(busy_wait(-5), 0);
}

}  // namespace
