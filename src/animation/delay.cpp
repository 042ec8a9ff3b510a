#include "animation/delay.h"

#include <cmath>
#include <limits>

std::int64_t delay_counts(float k) {
    if (!(k >= 0)) return 0;  // negative (or not a number): the count never starts
    const double last = std::floor(static_cast<double>(k));
    // 2^63 - 1 counts would outlast the machine; saturate rather than overflow.
    if (last >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(last) + 1;
}

namespace {
// Work per count, tuned so that the default k of 1,000,000 gives about 15 frames a
// second here: a chain of dependent multiply-adds the processor must do in order.
constexpr int kStepsPerCount = 61;
}  // namespace

std::int64_t busy_wait(std::int64_t counts) {
    std::uint64_t x = 1;
    std::int64_t done = 0;
    for (; done < counts; ++done) {
        for (int step = 0; step < kStepsPerCount; ++step) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            // Opaque to the optimiser, so it can neither fold the chain nor drop it.
            asm volatile("" : "+r"(x));
        }
    }
    return done;
}
