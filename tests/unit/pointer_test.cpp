#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/fake_platform.h"

namespace {

class Pointer : public ::testing::Test {
protected:
    Holders images;
    FakePlatform platform{images};
    Form1 form{platform, images, no_wait};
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
        {-10.0f, 50.0f, -10000.0f},  // dragged out to the left with a button held
        {-10.0f, -5.0f, 1000.0f},
    };
    for (const SpeedCase& c : cases) {
        AnimationState before;
        before.n = 3;
        before.l = 6;
        before.yyy = 42;
        form.state = before;
        form.Picture1_MouseMove(1, 0, c.x, c.y);
        AnimationState expected = before;
        expected.k = static_cast<float>(static_cast<double>(c.x) * 20.0 * static_cast<double>(c.y));
        EXPECT_EQ(form.state, expected) << "x = " << c.x << ", y = " << c.y;
        EXPECT_NEAR(form.state.k, c.k, std::fabs(c.k) * 1e-6f + 0.5f) << "x = " << c.x << ", y = " << c.y;
    }
}

TEST_F(Pointer, SpeedModeProductIsRoundedOnceNotPerStep) {
    // Rounding x * 20 to float before multiplying by y would give 41.9219971 here.
    form.Picture1_MouseMove(0, 0, 1.37f, 1.53f);
    EXPECT_EQ(form.state.k, 41.9220009f);
}

TEST_F(Pointer, AProductThatRoundsToTheLargestFloatIsStillASpeed) {
    form.Picture1_MouseMove(0, 0, FLT_MAX, 0.05f);  // a hair above FLT_MAX before rounding
    EXPECT_EQ(form.state.k, FLT_MAX);
}

TEST_F(Pointer, AnInvalidSpinCountEndsTheProgramWithAReport) {
    for (const auto& [x, y] : {std::pair{FLT_MAX, 2.0f}, std::pair{std::nanf(""), 1.0f},
                                std::pair{INFINITY, 0.0f}}) {
        try {
            form.Picture1_MouseMove(0, 0, x, y);
            FAIL() << "accepted x = " << x << ", y = " << y;
        } catch (const RunEnd& end) {
            EXPECT_EQ(end.kind, RunEnd::failed);
            EXPECT_FALSE(end.reason.empty());
        }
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
        form.state = before;
        form.Picture1_MouseMove(0, 0, 123.0f, c.y);
        AnimationState expected = before;
        expected.k = 10000;
        expected.n = c.n_after;
        expected.yyy = c.y;
        EXPECT_EQ(form.state, expected) << "from y " << c.yyy_before << " to " << c.y;
    }
}

TEST_F(Pointer, ClickSavesTheRotationAndTheSecondClickRestoresIt) {
    form.state.n = 1;
    form.state.m = 1;
    form.state.mm = 0;
    form.state.k = 5000;
    form.Picture1_Click();
    EXPECT_EQ(form.state.nm, 1);
    EXPECT_EQ(form.state.n1, 1);
    EXPECT_EQ(form.state.m1, 1);
    EXPECT_EQ(form.state.mm1, 0);

    // Scrubbing and a key change the live words...
    form.Picture1_MouseMove(0, 0, 10, 20);
    form.Picture1_KeyPress('+');
    form.state.m = 0;
    form.state.mm = 1;
    // ...and leaving scrub mode brings back what was saved; k stays at the scrub value.
    form.Picture1_Click();
    EXPECT_EQ(form.state.nm, 0);
    EXPECT_EQ(form.state.n, 1);
    EXPECT_EQ(form.state.m, 1);
    EXPECT_EQ(form.state.mm, 0);
    EXPECT_EQ(form.state.k, 10000);
    EXPECT_EQ(form.state.yyy, 20);
}

TEST_F(Pointer, TwoClicksInOneWaitLeaveEverythingAsBefore) {
    AnimationState before;
    before.n = 3;
    before.mm = 0;
    before.m = 1;
    before.k = 4321;
    before.l = 9;
    form.state = before;
    form.Picture1_Click();
    form.Picture1_Click();
    EXPECT_EQ(form.state.n, before.n);
    EXPECT_EQ(form.state.m, before.m);
    EXPECT_EQ(form.state.mm, before.mm);
    EXPECT_EQ(form.state.nm, 0);
    EXPECT_EQ(form.state.k, before.k);
    EXPECT_EQ(form.state.l, before.l);
}

TEST_F(Pointer, DoubleClickEndsTheProgram) {
    try {
        form.Picture1_DblClick();
        FAIL() << "double click returned";
    } catch (const RunEnd& end) {
        EXPECT_EQ(end.kind, RunEnd::ended);
    }
}

}  // namespace
