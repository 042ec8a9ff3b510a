#include "animation/loop.h"

void start_loop(AnimationState& s) {
    s.n = 1;
    s.k = default_spin_count;
    s.hl = 0;
    s.updo = 1;
}

namespace {
constexpr int back = phase_count - 1;  // one phase backward, kept non-negative for %
}  // namespace

// The command word n as the input handlers leave it:
//   3 "+"  start forward      -1 "-"  start backward
//   2 "*"  stop, or step +1   -2 "/"  stop, or step -1   (a step only when no rotation flag is set)
// and as this leaves it: 1 running, 0 stopped. At most one of the first four rules fires,
// since each leaves n at 0 or 1. A rotation's first pass moves two phases: the start
// moves one, and the running rotation below moves the next.
void apply_commands(AnimationState& s) {
    if (s.n == -1) {
        s.l = (s.l + back) % phase_count;
        s.mm = 0;
        s.m = 1;
        s.n = 1;
    }
    if (s.n == 3) {
        s.l = (s.l + 1) % phase_count;
        s.m = 0;
        s.mm = 1;
        s.n = 1;
    }
    if (s.n == -2) {
        s.l = (s.l + back + s.m + s.mm) % phase_count;
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n == 2) {
        s.l = (s.l + 1 - s.m - s.mm) % phase_count;
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n != 0 && s.m == 0) s.l = (s.l + s.n) % phase_count;  // running forward (or start-up)
    if (s.m == 1) s.l = (s.l + back) % phase_count;             // running backward
}
