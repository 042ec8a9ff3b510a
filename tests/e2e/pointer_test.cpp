// The pointer: its position sets the pace, a click toggles scrubbing, a double click quits.
#include "harness/scenario.h"

#include <X11/keysym.h>

namespace e2e {
namespace {

class PointerSpeed : public Scenario, public ::testing::WithParamInterface<Desktop> {};

// The slow spot is measured in turns with a spot of the start-up pace.
TEST_P(PointerSpeed, TopLeftIsMuchFasterAndBottomRightSlowerThanTheStartUpPace) {
    start_program(GetParam());
    await_animation();
    Paces paces;
    paces.start_up = passes_during(2s);
    move_to(in_browser() ? page_fastest_spot : fastest_spot);
    paces.fastest = passes_during(1s);
    for (int turn = 0; turn < 8; ++turn) {
        move_to(start_up_pace_spot);
        paces.start_up_spot += passes_during(400ms);
        move_to(slowest_spot);
        paces.slowest += passes_during(400ms);
    }
    expect_paces(paces, "the pointer");
}

// At every display scale, since the pointer's position is read in the window's own units.
INSTANTIATE_TEST_SUITE_P(, PointerSpeed,
                         ::testing::ValuesIn(with_windows({Desktop{WindowManager::none, 1},
                                                           Desktop{WindowManager::none, 2}, wayland, wayland_scale2},
                                                          {windows_desktop()})),
                         desktop_name);
// A rotation in a browser runs at most at the display's rate, about four times the start-up
// pace, but its waits for the display cost the program no processor time.
INSTANTIATE_TEST_SUITE_P(Browser, PointerSpeed, browser_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, PointerSpeed, firefox_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, PointerSpeed, webkit_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Viewport, PointerSpeed, viewport_desktops, desktop_name);

class Pointer : public Scenario, public ::testing::WithParamInterface<Desktop> {};

TEST_P(Pointer, ClickEntersScrubbingWhereMovesStepAndTheNextClickResumesTheRotation) {
    start_program(GetParam());
    await_animation();
    await_keyboard_focus();
    const Point spot{480, 360};
    move_to(spot);
    Trace t = record([&] { type(XK_minus); }, changes(3));
    ASSERT_TRUE(t.follows(turns(+1), starts_turning(-1)))
        << "'-' did not turn the rotation back: " << t.against(turns(+1), starts_turning(-1));

    t = record([&] { click(); }, changes(3));
    EXPECT_TRUE(t.changes().size() >= 3 && t.follows(turns(-1)))
        << "after the click, before any movement, the backward rotation did not go on: " << t.against(turns(-1));

    // The first movement stops the rotation where it stands: one started with "-" takes no step.
    t = record([&] { move_to({spot.x, spot.y + 10}); }, still());
    ASSERT_TRUE(still()(t) && t.follows(turns(-1), stays()))
        << "the first movement in scrub mode did not stop the rotation where it stood: "
        << t.against(turns(-1), stays());

    struct Move {
        Point to;
        int steps;
        const char* what;
    };
    const Move moves[] = {{{spot.x, spot.y + 20}, +1, "down"},
                          {{spot.x - 40, spot.y + 20}, +1, "sideways"},
                          {{spot.x - 40, spot.y - 20}, -1, "up"},
                          {{spot.x - 40, spot.y - 60}, -1, "up again"},
                          {{spot.x - 40, spot.y - 60 + smallest_move()}, +1, "the smallest movement down"}};
    for (const Move& m : moves) {
        t = record([&] { move_to(m.to); }, still());
        const Course steps = becomes([&](int f) { return step(f, m.steps); });
        EXPECT_TRUE(t.changes().size() == 1 && t.follows(stays(), steps))
            << "moving " << m.what << " in scrub mode did not step one phase " << (m.steps > 0 ? "forward" : "back")
            << ": " << t.against(stays(), steps);
    }

    // The second click brings back the backward rotation the first one saved.
    t = record([&] { click(); }, changes(12), 5s);
    EXPECT_TRUE(t.changes().size() >= 12 && t.follows(stays(), turns(-1)))
        << "the second click did not resume the backward rotation: " << t.against(stays(), turns(-1));
}

TEST_P(Pointer, DoubleClickEndsTheProgramWithStatus0) {
    start_program(GetParam());
    await_animation();
    await_keyboard_focus();
    // SDL pairs two clicks by when the program reads them, after each pass: at a quick pace
    // it reads them almost as they come, so a busy machine does not part them by 500 ms.
    move_to(quick_spot);
    double_click();
    expect_ended_cleanly_after("a double click");
}

INSTANTIATE_TEST_SUITE_P(, Pointer, desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Browser, Pointer, browser_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, Pointer, firefox_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, Pointer, webkit_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Viewport, Pointer, viewport_desktops, desktop_name);

}  // namespace
}  // namespace e2e
