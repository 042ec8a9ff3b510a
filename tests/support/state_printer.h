#pragma once

#include <ostream>

#include "animation/animation_state.h"
#include "animation/outcome.h"

// GoogleTest prints a failing comparison with these, field by field, not as a byte dump.
inline void PrintTo(const AnimationState& s, std::ostream* os) {
    *os << "{k " << s.k << ", l " << s.l << ", m " << s.m << ", mm " << s.mm << ", n " << s.n << ", m1 " << s.m1
        << ", mm1 " << s.mm1 << ", n1 " << s.n1 << ", nm " << s.nm << ", yyy " << s.yyy << ", hl " << s.hl << ", updo "
        << s.updo << "}";
}

inline void PrintTo(const Outcome& o, std::ostream* os) {
    static constexpr const char* kinds[] = {"carry on", "end program", "fail"};
    *os << kinds[o.kind];
    if (o.reason != nullptr) *os << " (" << o.reason << ")";
}
