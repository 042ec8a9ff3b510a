// What window managers do to the window: ask it to close, or enlarge it.
#include "harness/scenario.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

class WindowSystem : public Scenario, public ::testing::WithParamInterface<Desktop> {};

TEST_P(WindowSystem, CloseRequestEndsTheProgramWithStatus0) {
    start_program(GetParam());
    await_animation();
    const Atom protocols = XInternAtom(display(), "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display(), "WM_DELETE_WINDOW", False);
    Atom* offered = nullptr;
    int count = 0;
    bool takes_close_request = false;
    if (XGetWMProtocols(display(), window(), &offered, &count) != 0) {
        for (int i = 0; i < count; ++i) takes_close_request |= offered[i] == delete_window;
        XFree(offered);
    }
    ASSERT_TRUE(takes_close_request) << "the window does not offer WM_DELETE_WINDOW";

    // What a window manager sends when the user closes the window from its title bar.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window();
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(delete_window);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display(), window(), False, NoEventMask, &close);
    XSync(display(), False);

    expect_ended_cleanly_after("the close request");
}

INSTANTIATE_TEST_SUITE_P(, WindowSystem,
                         ::testing::ValuesIn(with_windows(
                             {Desktop{WindowManager::none}, Desktop{WindowManager::openbox}}, {windows_desktop()})),
                         desktop_name);

class WaylandWindow : public Scenario, public ::testing::WithParamInterface<Desktop> {};

// weston leaves the title bar to its clients: SDL draws it through libdecor's plugin, whose
// close button is a close request from the desktop, as a window manager's is on X11.
TEST_P(WaylandWindow, TitleBarCloseButtonEndsTheProgramWithStatus0) {
    start_program(GetParam());
    await_animation();
    // The plugin's close button: the last 32 pixels of its 24-pixel title bar, above the client area.
    constexpr Point close_button{display_area::client_width - 16, -12};
    move_to(close_button);
    click();
    expect_ended_cleanly_after("a click on the title bar's close button");
}

INSTANTIATE_TEST_SUITE_P(, WaylandWindow, ::testing::Values(wayland, wayland_scale2), desktop_name);

class EnlargingWindowManager : public Scenario {};

// matchbox-window-manager gives every window the whole screen, whatever its size hints say.
TEST_F(EnlargingWindowManager, AnimationAndKeysStillWork) {
    start_program({WindowManager::matchbox});
    XWindowAttributes a{};
    const bool enlarged = wait_until(
        [&] { return XGetWindowAttributes(display(), window(), &a) != 0 && (a.width > 512 || a.height > 384); }, 10s);
    ASSERT_TRUE(enlarged) << "the window manager left the window at " << a.width << " x " << a.height;

    await_animation();
    Trace t = watch(changes(3));
    EXPECT_TRUE(t.changes().size() >= 3 && t.follows(turns(+1)))
        << "enlarged, the start-up rotation went wrong: " << t.against(turns(+1));

    await_keyboard_focus();
    stop_rotation(XK_asterisk);
    expect_step(XK_space, other_lift, "in the enlarged window must show the other lift setting");
    t = record([&] { type(XK_plus); }, changes(3));
    EXPECT_TRUE(t.changes().size() >= 3 && t.follows(stays(), starts_turning(+1)))
        << "enlarged, '+' at a still picture went wrong: " << t.against(stays(), starts_turning(+1));
}

}  // namespace
}  // namespace e2e
