#include "animation/commands.h"

// The command word n as the input handlers leave it:
//   3 "+"  start forward      -1 "-"  start backward
//   2 "*"  stop, or step +1   -2 "/"  stop, or step -1   (a step only when no rotation flag is set)
// and as this leaves it: 1 running, 0 stopped. At most one of the first four rules fires,
// since each leaves n at 0 or 1. A rotation's first pass moves two phases: the start
// moves one, and the running rotation below moves the next.
void apply_commands(AnimationState& s) {
    if (s.n == -1) {
        s.l = (s.l + 11) % 12;
        s.mm = 0;
        s.m = 1;
        s.n = 1;
    }
    if (s.n == 3) {
        s.l = (s.l + 1) % 12;
        s.m = 0;
        s.mm = 1;
        s.n = 1;
    }
    if (s.n == -2) {
        s.l = (s.l + 11 + s.m + s.mm) % 12;
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n == 2) {
        s.l = (s.l + 1 - s.m - s.mm) % 12;
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n != 0 && s.m == 0) s.l = (s.l + s.n) % 12;  // running forward (or start-up)
    if (s.m == 1) s.l = (s.l + 11) % 12;               // running backward
}
