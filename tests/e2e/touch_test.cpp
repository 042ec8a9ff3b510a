// A finger on a touch screen: the page in Chromium at a phone's viewport, and in Firefox on a
// desktop with a touch screen, touched through each browser's own touch input. A tap is a click,
// a drag moves the pointer with its button held.
#include "harness/scenario.h"

namespace e2e {
namespace {

class Touch : public Scenario, public ::testing::WithParamInterface<Desktop> {
protected:
    // Neither scrolled nor zoomed: what the finger did went to the program alone.
    void expect_page_unmoved() {
        EXPECT_EQ(page_value("[scrollX, scrollY, visualViewport.scale].join(' ')"), R"("0 0 1")")
            << "the page scrolled or zoomed (scrollX, scrollY, scale)";
    }
};

TEST_P(Touch, TapEntersScrubbingWhereDragsStepAndTheNextTapResumesTheRotation) {
    start_program(GetParam());
    await_animation();
    const Point spot{400, 300};
    Trace t = record([&] { touch(spot); }, changes(3));
    EXPECT_TRUE(t.changes().size() >= 3 && t.follows(turns(+1)))
        << "after the tap, before any drag, the rotation did not go on: " << t.against(turns(+1));

    // The first drag stops the rotation; each later one steps, forward downwards, back upwards.
    // Each starts where the last one lifted: a finger that lands elsewhere moves the pointer
    // there first, which scrubs as any movement does.
    t = record([&] { touch(spot, {{spot.x, spot.y + 40}}); }, still());
    ASSERT_TRUE(still()(t)) << "the first drag in scrub mode did not stop the rotation: " << t.text();
    struct Drag {
        Point from, to;
        int steps;
        const char* what;
    };
    const Drag drags[] = {{{spot.x, spot.y + 40}, {spot.x, spot.y + 80}, +1, "down"},
                          {{spot.x, spot.y + 80}, {spot.x, spot.y + 20}, -1, "up"},
                          {{spot.x, spot.y + 20}, {spot.x - 100, spot.y + 20}, +1, "sideways"}};
    for (const Drag& d : drags) {
        t = record([&] { touch(d.from, {d.to}); }, still());
        const Course steps = becomes([&](int f) { return step(f, d.steps); });
        EXPECT_TRUE(t.changes().size() == 1 && t.follows(stays(), steps))
            << "a drag " << d.what << " in scrub mode did not step one phase " << (d.steps > 0 ? "forward" : "back")
            << ": " << t.against(stays(), steps);
    }

    t = record([&] { touch({spot.x - 100, spot.y + 20}); }, changes(12), 5s);
    EXPECT_TRUE(t.changes().size() >= 12 && t.follows(stays(), turns(+1)))
        << "the second tap did not resume the rotation: " << t.against(stays(), turns(+1));
    expect_page_unmoved();
}

TEST_P(Touch, DoubleTapEndsTheProgram) {
    start_program(GetParam());
    await_animation();
    double_tap(quick_spot);
    expect_ended_cleanly_after("a double tap");
    expect_page_unmoved();
}

// A finger down somewhere in the middle and dragged to a corner sets the pace that stays when it
// lifts, as the pointer's does (pointer_test.cpp).
class TouchPointerSpeed : public Touch {};

TEST_P(TouchPointerSpeed, ADragSetsTheSpeed) {
    start_program(GetParam());
    await_animation();
    const auto drag_to = [&](Point corner) {
        touch({256, 192}, {corner});
        return passes_during(1s);
    };
    Paces paces;
    paces.start_up = passes_during(2s);
    paces.fastest = drag_to(page_fastest_spot);
    paces.start_up_spot = drag_to(start_up_pace_spot);
    paces.slowest = drag_to(slowest_spot);
    expect_paces(paces, "a drag");
    expect_page_unmoved();
}

INSTANTIATE_TEST_SUITE_P(Phone, Touch, ::testing::Values(phone), desktop_name);
INSTANTIATE_TEST_SUITE_P(Phone, TouchPointerSpeed, ::testing::Values(phone), desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, Touch, firefox_touch_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, TouchPointerSpeed, firefox_touch_desktops, desktop_name);

}  // namespace
}  // namespace e2e
