#pragma once

#include <cstdint>

// How many counts Delay performs for spin count k: it counts from 0 up to and including
// k, so floor(k) + 1 for k >= 0 and none for negative k. Exact for every k below 2^63;
// anything larger (never produced by real pointer positions) saturates.
std::int64_t delay_counts(float k);

// The processor work of Delay: performs `counts` counts of a fixed amount of work each,
// with no sleep, clock or yield, and returns how many it performed.
std::int64_t busy_wait(std::int64_t counts);

// Signature of busy_wait, so that tests can pace a run without spending the time.
using BusyWait = std::int64_t (*)(std::int64_t counts);
