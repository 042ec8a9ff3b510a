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
// WebAssembly has no opaque asm, and its optimisers (wasm-opt, the browser's) fold or drop the
// chain unless its constants are unknown and its result is kept: read once per count and
// written once per wait, they cost nothing beside the chain.
volatile std::uint64_t multiplier = 6364136223846793005ULL;
volatile std::uint64_t increment = 1442695040888963407ULL;
volatile std::uint64_t result;
}  // namespace

std::int64_t busy_wait(std::int64_t counts) {
    std::uint64_t x = 1;
    std::int64_t done = 0;
    for (; done < counts; ++done) {
        const std::uint64_t m = multiplier, c = increment;
        for (int step = 0; step < kStepsPerCount; ++step) {
            x = x * m + c;
            // Opaque to a native optimiser, so it can neither fold the chain nor drop it.
            asm volatile("" : "+r"(x));
        }
    }
    result = x;
    return done;
}
