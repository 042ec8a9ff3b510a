// SDL's events as the window system delivers them, turned into the program's handler calls:
// built by hand, so no display is needed.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "window/display_area.h"
#include "window/event_routing.h"

namespace {

// Writes down every call it receives, one word each: "key 43", "move 1 0 12.5 3", "click".
class Recorder final : public EventSink {
public:
    // Calls are appended in arrival order, so comparing the whole vector also proves nothing extra
    // was called.
    std::vector<std::string> calls;

    void key_press(std::int16_t code) override { calls.push_back("key " + std::to_string(code)); }
    // Floats go through the stream's default formatting, which is why expected positions are built
    // with user_units instead of being written as literals.
    void mouse_move(std::int16_t button, std::int16_t shift, float x, float y) override {
        std::ostringstream s;
        s << "move " << button << ' ' << shift << ' ' << x << ' ' << y;
        calls.push_back(s.str());
    }
    void click() override { calls.emplace_back("click"); }
    void double_click() override { calls.emplace_back("double click"); }
    void shown() override { calls.emplace_back("shown"); }
    void repaint() override { calls.emplace_back("repaint"); }
    void close_request() override { calls.emplace_back("close"); }
};

// The event is zeroed first and strncpy copies at most one byte short of the buffer, so the last
// byte stays 0 and the text is always terminated, however long the input.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// A key-down carrying its keycode only; no text event comes with it, as for a key that types
// nothing.
SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

// buttons is SDL's held-button mask, such as SDL_BUTTON_LMASK; 0 means none held, which is when
// motion off the inner area goes unreported.
SDL_Event motion(int x, int y, std::uint32_t buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    return e;
}

// clicks is SDL's count of rapid presses at one spot: 2 marks the second press of a double click,
// 3 the third.
SDL_Event button(std::uint32_t type, std::uint8_t which, int x, int y, std::uint8_t clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = clicks;
    return e;
}
// Left button and a single click unless told otherwise.
SDL_Event down(int x, int y, std::uint8_t clicks = 1, std::uint8_t which = SDL_BUTTON_LEFT) {
    return button(SDL_MOUSEBUTTONDOWN, which, x, y, clicks);
}
SDL_Event up(int x, int y, std::uint8_t clicks = 1, std::uint8_t which = SDL_BUTTON_LEFT) {
    return button(SDL_MOUSEBUTTONUP, which, x, y, clicks);
}

// The same made by SDL from a finger on a touch screen.
SDL_Event by_finger(SDL_Event e) {
    // SDL tags events it makes from touch with SDL_TOUCH_MOUSEID in which; motion and button
    // events keep that field in different members of the union, hence the branch.
    if (e.type == SDL_MOUSEMOTION)
        e.motion.which = SDL_TOUCH_MOUSEID;
    else
        e.button.which = SDL_TOUCH_MOUSEID;
    return e;
}

SDL_Event window_event(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Only the type is set: enough for SDL_QUIT and for the events routing should ignore.
SDL_Event of_type(std::uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// How the recorder writes the user units of pixel (column, row).
std::string user_units(int column, int row) {
    // Scale 1, the scale the table cases expect of a default-constructed router.
    const display_area::UserPoint u = display_area::to_user_units(column, row, 1);
    std::ostringstream s;
    s << u.x << ' ' << u.y;
    return s.str();
}

// One scenario: events routed in order, all with the same keyboard modifier state, and exactly the
// handler calls expected; shift defaults to no modifier.
struct RouteCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> calls;
    SDL_Keymod shift = KMOD_NONE;
};

// Pixels (c, r) of the client area: the inner area is columns 2 ... 509, rows 2 ... 765.
const RouteCase cases[] = {
    {"each typed character once", {text("+"), text("-*/ ")}, {"key 43", "key 45", "key 42", "key 47", "key 32"}},
    {"keypad keys give no text of their own", {key(SDLK_KP_PLUS), key(SDLK_KP_MINUS), key(SDLK_PLUS)}, {}},
    {"ESC from the key, as 27", {key(SDLK_ESCAPE)}, {"key 27"}},
    {"other keys without text", {key(SDLK_RETURN), key(SDLK_LEFT), key(SDLK_F1)}, {}},
    {"characters beyond ASCII", {text("\xC3\xA9\xE2\x82\xAC")}, {"key 233", "key 8364"}},
    {"characters beyond 16 bits are dropped", {text("\xF0\x9F\x98\x80\x61")}, {"key 97"}},
    {"malformed text gives U+FFFD per byte",
     {text("\xC0\xAF\xED\xA0\x80")},
     {"key -3", "key -3", "key -3", "key -3", "key -3"}},
    {"a click: left press and release on the area", {down(100, 100), up(101, 99)}, {"click"}},
    {"a click on the border", {down(0, 0), up(1, 1)}, {"click"}},
    {"a double click: click, then the second press",
     {down(50, 50), up(50, 50), down(50, 50, 2), up(50, 50, 2)},
     {"click", "double click"}},
    {"right and middle buttons are ignored",
     {down(50, 50, 1, SDL_BUTTON_RIGHT), up(50, 50, 1, SDL_BUTTON_RIGHT), down(50, 50, 2, SDL_BUTTON_RIGHT),
      down(50, 50, 1, SDL_BUTTON_MIDDLE), up(50, 50, 1, SDL_BUTTON_MIDDLE)},
     {}},
    {"a right release while the left is held is no click", {down(100, 100), up(100, 100, 1, SDL_BUTTON_RIGHT)}, {}},
    {"a release off the area is no click", {down(100, 100), up(600, 100)}, {}},
    {"a press that started off the area is no click", {down(600, 100), up(100, 100)}, {}},
    {"a release without its press is no click", {up(100, 100)}, {}},
    {"a release counted as a double click is no click", {down(100, 100, 2), up(100, 100, 2)}, {"double click"}},
    // SDL turns a finger into the left button: down is a motion and a press, up a release.
    {"a tap is a click",
     {by_finger(motion(100, 100, 0)), by_finger(down(100, 100)), by_finger(up(100, 100))},
     {"move 0 0 " + user_units(100, 100), "click"}},
    {"a finger that wanders a little still taps",
     {by_finger(down(100, 100)), by_finger(motion(108, 92, SDL_BUTTON_LMASK)), by_finger(up(108, 92))},
     {"move 1 0 " + user_units(108, 92), "click"}},
    {"a drag moves the pointer and is no click",
     {by_finger(down(100, 100)), by_finger(motion(109, 100, SDL_BUTTON_LMASK)),
      by_finger(motion(100, 100, SDL_BUTTON_LMASK)), by_finger(up(100, 100))},
     {"move 1 0 " + user_units(109, 100), "move 1 0 " + user_units(100, 100)}},
    {"a mouse may move between press and release",
     {down(100, 100), motion(200, 200, SDL_BUTTON_LMASK), up(100, 100)},
     {"move 1 0 " + user_units(200, 200), "click"}},
    {"a double tap is a double click",
     {by_finger(down(50, 50)), by_finger(up(50, 50)), by_finger(down(50, 50, 2)), by_finger(up(50, 50, 2))},
     {"click", "double click"}},
    // SDL counts a second press as a double click's whatever came between.
    {"a drag right after a tap scrubs and is no double click",
     {by_finger(down(50, 50)), by_finger(up(50, 50)), by_finger(down(50, 50, 2)),
      by_finger(motion(50, 80, SDL_BUTTON_LMASK)), by_finger(up(50, 80, 2))},
     {"click", "move 1 0 " + user_units(50, 80)}},
    {"a tap right after a drag is a click",
     {by_finger(down(50, 50)), by_finger(motion(50, 80, SDL_BUTTON_LMASK)), by_finger(up(50, 80)),
      by_finger(down(50, 80, 2)), by_finger(up(50, 80, 2))},
     {"move 1 0 " + user_units(50, 80), "click"}},
    {"a touch that leaves the area between two taps parts them",
     {by_finger(down(50, 50)), by_finger(up(50, 50)), by_finger(down(0, 0, 2)), by_finger(up(600, 0, 2)),
      by_finger(down(50, 50, 3)), by_finger(up(50, 50, 3))},
     {"click", "click"}},
    {"motion over the inner area",
     {motion(2, 2), motion(509, 383)},
     {"move 0 0 " + user_units(2, 2), "move 0 0 " + user_units(509, 383)}},
    {"motion over the border is not reported", {motion(1, 100), motion(100, 1), motion(510, 100)}, {}},
    {"with a button held, motion anywhere, beyond 512 and 384 too",
     {motion(-40, 900, SDL_BUTTON_LMASK), motion(1200, -3, SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)},
     {"move 1 0 " + user_units(-40, 900), "move 6 0 " + user_units(1200, -3)}},
    {"the shift state goes with motion",
     {motion(10, 10)},
     {"move 0 3 " + user_units(10, 10)},
     static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RCTRL)},
    {"the close request and SDL_QUIT", {window_event(SDL_WINDOWEVENT_CLOSE), of_type(SDL_QUIT)}, {"close", "close"}},
    {"the window's own events",
     {window_event(SDL_WINDOWEVENT_SHOWN), window_event(SDL_WINDOWEVENT_EXPOSED),
      window_event(SDL_WINDOWEVENT_SIZE_CHANGED), window_event(SDL_WINDOWEVENT_FOCUS_GAINED),
      window_event(SDL_WINDOWEVENT_MOVED)},
     {"shown", "repaint", "repaint"}},
    {"everything else is ignored", {of_type(SDL_KEYUP), of_type(SDL_MOUSEWHEEL), of_type(SDL_TEXTEDITING)}, {}},
};

// Lets GoogleTest print a failing parameter by its name instead of as a byte dump.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// At display scale 2 the window is twice as large: the area and the user units follow.
TEST(Routing, AtScale2PositionsAreDevicePixelsOfTheLargerWindow) {
    // At scale 2 the inner area is device columns 4 ... 1019, so motion at 3 and 1020 with no
    // button goes unreported; column 1023 is still on the 1024-wide display area and its press and
    // release click, while column 1024 is off it and gives nothing.
    EventRouter router(2);
    Recorder recorder;
    for (const SDL_Event& e : {motion(3, 100), motion(4, 4), motion(1019, 767), motion(1020, 100), down(1023, 700),
                               up(1023, 700), down(1024, 10), up(1024, 10)})
        router.route(e, KMOD_NONE, recorder);
    // Formatted the way the recorder formats, so the comparison does not hinge on how floats
    // print.
    const display_area::UserPoint corner = display_area::to_user_units(1019, 767, 2);
    std::ostringstream last_inner;
    last_inner << "move 0 0 " << corner.x << ' ' << corner.y;
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"move 0 0 0 0", last_inner.str(), "click"}));
}

// A page's viewport may change under a finger (a phone turned mid-tap): the press stays one.
TEST(Routing, APressUnderWayOutlastsAScaleChange) {
    EventRouter router(2);
    Recorder recorder;
    // Pressed at scale 2, then released at the same spot in scale-1 pixels after set_scale; the
    // single expected click means the scale change keeps the press under way.
    router.route(by_finger(down(1000, 700)), KMOD_NONE, recorder);
    router.set_scale(1);
    router.route(by_finger(up(500, 350)), KMOD_NONE, recorder);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"click"}));
}

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, TurnsSdlEventsIntoHandlerCalls) {
    const RouteCase& c = GetParam();
    // A fresh router and recorder per case, so no press or click count carries over from one case
    // to the next.
    EventRouter router;
    Recorder recorder;
    // Every event goes with the case's one shift state, and the recorder must end with exactly the
    // listed calls.
    for (const SDL_Event& e : c.events) router.route(e, c.shift, recorder);
    EXPECT_EQ(recorder.calls, c.calls);
}

// GoogleTest names may hold only letters, digits and underscores, so every other character of a
// case's name becomes an underscore; the names must stay distinct after that.
INSTANTIATE_TEST_SUITE_P(Events, Routing, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    // isalnum takes a value an unsigned char can hold, hence the cast: passing a negative char
    // would be undefined behavior.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
