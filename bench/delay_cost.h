#pragma once

#include <cstdint>

#include "animation/delay.h"
#include "measure.h"

namespace bench {

// Nanoseconds per count of Delay's work at spin count k in this (native) build, over at least
// `min_seconds`.
inline double delay_ns_per_count(float k, double min_seconds) {
    const std::int64_t counts = delay_counts(k);
    std::int64_t done = 0;
    const std::int64_t t0 = now_ns();
    std::int64_t t1 = t0;
    do {
        done += busy_wait(counts);
        t1 = now_ns();
    } while ((t1 - t0) * 1e-9 < min_seconds);
    return static_cast<double>(t1 - t0) / static_cast<double>(done);
}

}  // namespace bench
