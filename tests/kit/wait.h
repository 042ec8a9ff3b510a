#pragma once

#include <chrono>
#include <thread>

namespace kit {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Polls `ready` about every millisecond until it holds or `timeout` has passed; true if it held.
// Deadlines rather than fixed sleeps: fast on an idle machine, patient on a loaded one.
template <class Ready>
bool wait_until(Ready ready, Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(1ms);
    }
}

inline double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace kit
