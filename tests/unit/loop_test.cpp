#include <gtest/gtest.h>

#include "animation/loop.h"
#include "support/state_printer.h"

namespace {

struct Rotation {
    int n, m, mm;
};
constexpr Rotation startup{1, 0, 0}, forward{1, 0, 1}, backward{1, 1, 0}, stopped{0, 0, 0};
constexpr int none = 99;  // no command pending: n is left as the loop left it

struct Row {
    const char* name;
    Rotation before;
    int command;
    int phase_change;  // in the pass that consumes the command
    Rotation after;
    int later_change;  // in each pass after it
};

// Every case of the loop's command rules, one row each.
constexpr Row rows[] = {
    // the start-up rotation: running, with neither direction flag set
    {"startup_none", startup, none, +1, startup, +1},
    {"startup_plus", startup, 3, +2, forward, +1},
    {"startup_minus", startup, -1, -2, backward, -1},
    {"startup_slash", startup, -2, -1, stopped, 0},
    {"startup_star", startup, 2, +1, stopped, 0},
    // rotating forward
    {"forward_none", forward, none, +1, forward, +1},
    {"forward_plus", forward, 3, +2, forward, +1},
    {"forward_minus", forward, -1, -2, backward, -1},
    {"forward_slash", forward, -2, 0, stopped, 0},
    {"forward_star", forward, 2, 0, stopped, 0},
    // rotating backward
    {"backward_none", backward, none, -1, backward, -1},
    {"backward_plus", backward, 3, +2, forward, +1},
    {"backward_minus", backward, -1, -2, backward, -1},
    {"backward_slash", backward, -2, 0, stopped, 0},
    {"backward_star", backward, 2, 0, stopped, 0},
    // stopped
    {"stopped_none", stopped, none, 0, stopped, 0},
    {"stopped_plus", stopped, 3, +2, forward, +1},
    {"stopped_minus", stopped, -1, -2, backward, -1},
    {"stopped_slash", stopped, -2, -1, stopped, 0},
    {"stopped_star", stopped, 2, +1, stopped, 0},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

int wrap(int phase) { return ((phase % 12) + 12) % 12; }

class CommandRules : public ::testing::TestWithParam<Row> {};

TEST_P(CommandRules, MovePhaseAndLeaveRotationState) {
    const Row& row = GetParam();
    // Every starting phase, so that wrapping past 11 and below 0 is covered too.
    for (int phase = 0; phase < 12; ++phase) {
        AnimationState s;
        s.l = phase;
        s.n = row.command == none ? row.before.n : row.command;
        s.m = row.before.m;
        s.mm = row.before.mm;
        s.hl = 1;

        apply_commands(s);
        EXPECT_EQ(s.l, wrap(phase + row.phase_change)) << "from phase " << phase;
        EXPECT_EQ(s.n, row.after.n) << "from phase " << phase;
        EXPECT_EQ(s.m, row.after.m) << "from phase " << phase;
        EXPECT_EQ(s.mm, row.after.mm) << "from phase " << phase;
        EXPECT_EQ(s.hl, 1) << "the lift setting never moves with the phase";

        const int first = s.l;
        apply_commands(s);
        EXPECT_EQ(s.l, wrap(first + row.later_change)) << "next pass, from phase " << phase;
        EXPECT_EQ(frame_index(s), 12 + s.l);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, CommandRules, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
