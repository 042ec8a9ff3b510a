// The keys of the caption, typed on a real (virtual) keyboard, judged by the pictures shown.
#include "harness/scenario.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <tuple>

#include "kit/input.h"

namespace e2e {
namespace {

// The mappings that expect_step compares each picture against; the two differ only in the
// direction they hand to step.
int forward(int frame) { return step(frame, +1); }
int backward(int frame) { return step(frame, -1); }

// The four command keys, from the main keyboard or from the keypad.
struct CommandKeys {
    const char* name;
    KeySym plus, minus, star, slash;
};
// The same four commands under two sets of keysyms; `name` is what PrintTo and command_key_name
// show for each set.
constexpr CommandKeys main_keys{"MainKeys", XK_plus, XK_minus, XK_asterisk, XK_slash};
constexpr CommandKeys keypad_keys{"Keypad", XK_KP_Add, XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide};
// Found by argument-dependent lookup in this namespace, so gtest prints a CommandKeys parameter by
// its name.
void PrintTo(const CommandKeys& keys, std::ostream* out) { *out << keys.name; }

class CommandKey : public Scenario, public ::testing::WithParamInterface<std::tuple<Desktop, CommandKeys>> {
protected:
    // The key set is the second element of the (Desktop, CommandKeys) parameter.
    const CommandKeys& keys() const { return std::get<1>(GetParam()); }

    // The program running and stopped by "*" at a frame, which is returned.
    int stopped_program() {
        // The order matters: the first type() must come only after the picture moves and the
        // window holds the keyboard focus, or the key could go to no window of the program.
        start_program(std::get<0>(GetParam()));
        await_animation();
        await_keyboard_focus();
        return stop_rotation(keys().star);
    }

    // Starts a rotation with `key` at a still picture and checks its first twelve passes.
    void expect_start(KeySym key, int direction) {
        // record waits for twelve picture changes but may return with fewer, so the count is
        // checked again before the course is judged.
        const Trace t = record([&] { type(key); }, changes(12));
        EXPECT_TRUE(t.changes().size() >= 12 && t.follows(stays(), starts_turning(direction)))
            << "'" << XKeysymToString(key) << "' at a still picture: not two phases "
            << (direction > 0 ? "forward" : "back")
            << ", then one a pass: " << t.against(stays(), starts_turning(direction));
    }

    // Checks that `key` stops a rotation in `direction` where it stands, without a step.
    void expect_stop(KeySym key, int direction) {
        // Records until the picture holds still after the key.
        const Trace t = record([&] { type(key); }, still());
        // still() is applied to the trace too, so a recording that ended without the picture
        // settling fails here.
        EXPECT_TRUE(still()(t) && t.follows(turns(direction), stays()))
            << "'" << XKeysymToString(key)
            << "' did not stop the rotation where it stood: " << t.against(turns(direction), stays());
    }
};

TEST_P(CommandKey, StarAndSlashStepOnePhaseWhenStopped) {
    stopped_program();
    // One step forward, then two back, so the picture ends one phase before the frame where "*"
    // stopped it.
    expect_step(keys().star, forward, "when stopped must step one phase forward");
    expect_step(keys().slash, backward, "when stopped must step one phase back");
    expect_step(keys().slash, backward, "when stopped must step one phase back");
}

TEST_P(CommandKey, PlusAndMinusStartRotationsThatMoveTwoPhasesFirstAndStarOrSlashStops) {
    stopped_program();
    // Each stop key is tried against the rotation started by the other direction's key: "/" stops
    // a forward rotation and "*" a backward one.
    expect_start(keys().plus, +1);
    expect_stop(keys().slash, +1);
    expect_start(keys().minus, -1);
    expect_stop(keys().star, -1);
}

std::string command_key_name(const ::testing::TestParamInfo<std::tuple<Desktop, CommandKeys>>& info) {
    // Names come out as the desktop's name, an underscore and "MainKeys" or "Keypad", so each
    // desktop runs twice with distinct names.
    return name_of(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(, CommandKey, ::testing::Combine(desktops, ::testing::Values(main_keys, keypad_keys)),
                         command_key_name);
// The prefixes keep these names apart from the unprefixed suite's when the desktop lists share
// names.
INSTANTIATE_TEST_SUITE_P(Browser, CommandKey,
                         ::testing::Combine(browser_desktops, ::testing::Values(main_keys, keypad_keys)),
                         command_key_name);
INSTANTIATE_TEST_SUITE_P(Firefox, CommandKey,
                         ::testing::Combine(firefox_desktops, ::testing::Values(main_keys, keypad_keys)),
                         command_key_name);
INSTANTIATE_TEST_SUITE_P(WebKit, CommandKey,
                         ::testing::Combine(webkit_desktops, ::testing::Values(main_keys, keypad_keys)),
                         command_key_name);

class Keyboard : public Scenario, public ::testing::WithParamInterface<Desktop> {
protected:
    int stopped_program() {
        start_program(GetParam());
        await_animation();
        await_keyboard_focus();
        // This fixture uses only the main keyboard's "*".
        return stop_rotation(XK_asterisk);
    }
};

TEST_P(Keyboard, SpaceSwitchesToTheSamePhaseOfTheOtherLiftSettingAndBack) {
    const int p = stopped_program();
    // An ASSERT, since every expectation after it counts from lift setting 0.
    ASSERT_EQ(lift_of(p), 0) << "stopped at " << p << ", in lift setting 1 before any space";
    // Goes 0 to 1, steps inside 1, then 1 to 0 and back to 1, so the rotation below starts in lift
    // setting 1.
    expect_step(XK_space, other_lift, "must show the same phase in lift setting 1");
    expect_step(XK_asterisk, forward, "must step within lift setting 1");
    expect_step(XK_space, other_lift, "must show the same phase in lift setting 0 again");
    expect_step(XK_space, other_lift, "must show the same phase in lift setting 1 again");

    // A rotation in the second lift setting wraps within it.
    const Trace t = record([&] { type(XK_plus); }, changes(12));
    EXPECT_TRUE(t.changes().size() >= 12 && t.follows(stays(), starts_turning(+1)))
        << "'+' in lift setting 1: " << t.against(stays(), starts_turning(+1));
}

TEST_P(Keyboard, OtherKeysChangeNothing) {
    const int p = stopped_program();
    // Puts the pointer on the spot of a quick pace before the keys are typed.
    move_to(quick_spot);
    // A mix of letters, digits, Enter on both keyboards, arrows, a function key and the modifiers;
    // "=" and "8" share a key with "+" and "*" on a US layout.
    const KeySym others[] = {XK_a,         XK_Q,        XK_1,    XK_equal, XK_8,  XK_period, XK_Return,  XK_Tab,
                             XK_BackSpace, XK_KP_Enter, XK_Left, XK_Up,    XK_F1, XK_Delete, XK_Shift_L, XK_Control_L};
    for (const KeySym key : others) {
        const Trace t = record([&] { type(key); }, still());
        // Three conditions: the picture settled, it never changed, and it still shows the frame
        // where "*" stopped it.
        EXPECT_TRUE(still()(t) && t.changes().empty() && t.from() == p)
            << "'" << XKeysymToString(key) << "' changed the picture: " << t.against(stays());
    }
    // The program took those keys and is still listening.
    expect_step(XK_asterisk, forward, "after the other keys must still step");
}

// Keys go to whichever window has the keyboard focus; the program must act only on its own.
// Focus on no window at all is left out under openbox, which gives the focus straight back.
enum class FocusElsewhere { nowhere, other_window };

class UnfocusedKeyboard : public Scenario,
                          public ::testing::WithParamInterface<std::tuple<WindowManager, FocusElsewhere>> {
protected:
    // A window of another client, in a corner of the screen clear of the program's window.
    Window other_window() {
        int x = 0, y = 0;
        // The program window's top-left corner in root coordinates.
        client_to_root(display(), window(), 0, 0, x, y);
        const int size = 100, margin = 40;
        // With the program within 140 pixels of the left edge, the new window goes to the right
        // edge; e.g. x = 0 gives left = 924, x = 300 gives left = 0. The same rule picks the top
        // from y.
        const int left = x < size + margin ? XServer::screen_width - size : 0;
        const int top = y < size + margin ? XServer::screen_height - size : 0;
        const Window w = XCreateSimpleWindow(display(), DefaultRootWindow(display()), left, top, size, size, 0, 0,
                                             0xFFFFFF);
        XSizeHints hints{};
        // USPosition and USSize ask a window manager to keep the given place and size rather than
        // choose its own.
        hints.flags = USPosition | USSize;
        hints.x = left;
        hints.y = top;
        hints.width = hints.height = size;
        XSetWMNormalHints(display(), w, &hints);
        XMapRaised(display(), w);
        // Flushes the requests, so the polling below sees a server that already has the map
        // request.
        XSync(display(), False);
        XWindowAttributes a;
        // Under a window manager, mapping may come only once the manager has handled the request,
        // so this waits up to ten seconds for IsViewable.
        const bool shown = wait_until(
            [&] { return XGetWindowAttributes(display(), w, &a) != 0 && a.map_state == IsViewable; }, 10s);
        if (!shown) throw std::runtime_error("the other window did not appear");
        return w;
    }
};

TEST_P(UnfocusedKeyboard, KeysTypedWhileTheWindowHasNoFocusChangeNothing) {
    start_program(std::get<0>(GetParam()));
    await_animation();
    await_keyboard_focus();
    const int p = stop_rotation(XK_asterisk);
    move_to(quick_spot);

    // With None as the focus, the X server discards keyboard events instead of sending them to any
    // window.
    const Window target = std::get<1>(GetParam()) == FocusElsewhere::other_window ? other_window() : None;
    Window focus = 0;
    int revert = 0;
    // Set and read again in a loop, since a window manager may move the focus back right after it
    // is set.
    ASSERT_TRUE(wait_until(
        [&] {
            XSetInputFocus(display(), target, RevertToNone, CurrentTime);
            XGetInputFocus(display(), &focus, &revert);
            return focus == target;
        },
        10s))
        << "the focus could not be moved away from the program";

    const Trace t = record(
        [&] {
            // Every command key, including a keypad one, so none of them may act without focus.
            for (const KeySym key : {XK_plus, XK_minus, XK_asterisk, XK_slash, XK_space, XK_KP_Add}) type(key);
        },
        still());
    EXPECT_TRUE(still()(t) && t.changes().empty() && t.from() == p)
        << "keys typed with the focus elsewhere changed the picture: " << t.against(stays());
    XGetInputFocus(display(), &focus, &revert);
    // Confirms the unchanged picture came with the focus still away from the program, not after it
    // came back.
    EXPECT_EQ(focus, target) << "the focus went back to window " << focus << " while typing";

    // Focused again, it listens again.
    XSetInputFocus(display(), window(), RevertToParent, CurrentTime);
    // Waits until the program's window holds the focus again before the final key.
    await_keyboard_focus();
    expect_step(XK_asterisk, forward, "with the focus back must step");
}

std::string unfocused_name(const ::testing::TestParamInfo<std::tuple<WindowManager, FocusElsewhere>>& info) {
    // The window manager's name with a suffix for where the focus was sent.
    return name_of(std::get<0>(info.param)) +
           (std::get<1>(info.param) == FocusElsewhere::nowhere ? "_FocusOnNoWindow" : "_FocusOnOtherWindow");
}

// Only three of the four combinations are listed.
INSTANTIATE_TEST_SUITE_P(, UnfocusedKeyboard,
                         ::testing::Values(std::tuple(WindowManager::none, FocusElsewhere::nowhere),
                                           std::tuple(WindowManager::none, FocusElsewhere::other_window),
                                           std::tuple(WindowManager::openbox, FocusElsewhere::other_window)),
                         unfocused_name);

TEST_P(Keyboard, EscEndsTheProgramWithStatus0) {
    // No stop first: Escape comes while the rotation runs.
    start_program(GetParam());
    await_animation();
    await_keyboard_focus();
    type(XK_Escape);
    expect_ended_cleanly_after("ESC");
}

// One suite per desktop list, each with its own prefix.
INSTANTIATE_TEST_SUITE_P(, Keyboard, desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Browser, Keyboard, browser_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, Keyboard, firefox_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, Keyboard, webkit_desktops, desktop_name);

}  // namespace
}  // namespace e2e
