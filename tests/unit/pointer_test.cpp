#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "input/keyboard.h"
#include "input/pointer.h"
#include "support/state_printer.h"

namespace {

// The rules act on a state of their own, as the form's would be.
class Pointer : public ::testing::Test {
protected:
    AnimationState state;
};

struct SpeedCase {
    float x, y, k;
};

TEST_F(Pointer, SpeedModeSetsKFromThePositionAlone) {
    const SpeedCase cases[] = {
        {0.0f, 100.0f, 0.0f},
        {300.0f, 0.0f, 0.0f},
        {256.0f, 96.0f, 491520.0f},
        {511.0f, 191.5f, 1957130.0f},
        // dragged out of the window with a button held
        {-10.0f, 50.0f, -10000.0f},
        {-10.0f, -5.0f, 1000.0f},
    };
    for (const SpeedCase& c : cases) {
        AnimationState before;
        before.n = 3;
        before.l = 6;
        before.yyy = 42;
        state = before;
        EXPECT_EQ(mouse_move(state, c.x, c.y), Outcome{});
        AnimationState expected = before;
        expected.k = static_cast<float>(static_cast<double>(c.x) * 20.0 * static_cast<double>(c.y));
        EXPECT_EQ(state, expected) << "x = " << c.x << ", y = " << c.y;
        EXPECT_NEAR(state.k, c.k, std::fabs(c.k) * 1e-6f + 0.5f) << "x = " << c.x << ", y = " << c.y;
    }
}

TEST_F(Pointer, SpeedModeProductIsRoundedOnceNotPerStep) {
    // Rounding x * 20 to float before multiplying by y would give 41.9219971 here.
    mouse_move(state, 1.37f, 1.53f);
    EXPECT_EQ(state.k, 41.9220009f);
}

TEST_F(Pointer, AProductThatRoundsToTheLargestFloatIsStillASpeed) {
    EXPECT_EQ(mouse_move(state, FLT_MAX, 0.05f), Outcome{});  // a hair above FLT_MAX before rounding
    EXPECT_EQ(state.k, FLT_MAX);
}

TEST_F(Pointer, AnInvalidSpinCountEndsTheProgramWithAReport) {
    for (const auto& [x, y] : {std::pair{FLT_MAX, 2.0f}, std::pair{std::nanf(""), 1.0f}, std::pair{INFINITY, 0.0f}}) {
        const AnimationState before = state;
        const Outcome outcome = mouse_move(state, x, y);
        EXPECT_EQ(outcome.kind, Outcome::fail) << "accepted x = " << x << ", y = " << y;
        EXPECT_NE(outcome.reason, nullptr);
        EXPECT_EQ(state, before) << "nothing is written on a failure";
    }
}

struct ScrubCase {
    float yyy_before, y;
    int n_after;
};

TEST_F(Pointer, ScrubModeStepsForwardUnlessThePointerMovedUp) {
    const ScrubCase cases[] = {
        {50, 60, 2},     // down
        {50, 50, 2},     // sideways
        {50, 40, -2},    // up
        {0, -0.5f, -2},  // the first scrub ever, above the area with a button held
        {0, 0, 2},       // the first scrub ever, at the top edge
    };
    for (const ScrubCase& c : cases) {
        AnimationState before;
        before.nm = 1;
        before.n = 1;
        before.k = 777;
        before.yyy = c.yyy_before;
        state = before;
        EXPECT_EQ(mouse_move(state, 123.0f, c.y), Outcome{});
        AnimationState expected = before;
        expected.k = 10000;
        expected.n = c.n_after;
        expected.yyy = c.y;
        EXPECT_EQ(state, expected) << "from y " << c.yyy_before << " to " << c.y;
    }
}

TEST_F(Pointer, ClickSavesTheRotationAndTheSecondClickRestoresIt) {
    state.n = 1;
    state.m = 1;
    state.mm = 0;
    state.k = 5000;
    click(state);
    EXPECT_EQ(state.nm, 1);
    EXPECT_EQ(state.n1, 1);
    EXPECT_EQ(state.m1, 1);
    EXPECT_EQ(state.mm1, 0);

    // Scrubbing and a key change the live words...
    mouse_move(state, 10, 20);
    key_press(state, '+');
    state.m = 0;
    state.mm = 1;
    // ...and leaving scrub mode brings back what was saved; k stays at the scrub value.
    click(state);
    EXPECT_EQ(state.nm, 0);
    EXPECT_EQ(state.n, 1);
    EXPECT_EQ(state.m, 1);
    EXPECT_EQ(state.mm, 0);
    EXPECT_EQ(state.k, 10000);
    EXPECT_EQ(state.yyy, 20);
}

TEST_F(Pointer, TwoClicksInOneWaitLeaveEverythingAsBefore) {
    AnimationState before;
    before.n = 3;
    before.mm = 0;
    before.m = 1;
    before.k = 4321;
    before.l = 9;
    state = before;
    click(state);
    click(state);
    EXPECT_EQ(state.n, before.n);
    EXPECT_EQ(state.m, before.m);
    EXPECT_EQ(state.mm, before.mm);
    EXPECT_EQ(state.nm, 0);
    EXPECT_EQ(state.k, before.k);
    EXPECT_EQ(state.l, before.l);
}

TEST_F(Pointer, DoubleClickEndsTheProgram) { EXPECT_EQ(double_click(), Outcome{Outcome::end_program}); }

}  // namespace
