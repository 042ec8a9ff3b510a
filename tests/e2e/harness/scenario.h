#pragma once

// GoogleTest before Xlib: Xlib's macros (None, Bool, Status) would break GoogleTest's headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/trace.h"
#include "kit/browser.h"
#include "kit/frame_watch.h"
#include "kit/program.h"
#include "kit/screen.h"
#include "kit/wait.h"
#include "kit/weston.h"
#include "kit/wine.h"
#include "kit/x_server.h"

namespace e2e {

// `text` on one line, for a failure's one-line reason.
std::string one_line(const std::string& text);

// Client-area positions that set the pace in speed mode: the top-left of the inner area
// gives no wait at all, its bottom-right corner the longest wait, about twice the start-up one.
struct Point {
    int x, y;
};
constexpr Point fastest_spot{2, 2};
constexpr Point slowest_spot{509, 383};
// A page gets the pointer in whole CSS pixels: at device pixel ratio 1.5 the spot (2, 2) would
// fall on the border. This one is as fast.
constexpr Point page_fastest_spot{4, 4};
// Where the pointer gives about the start-up spin count of 1,000,000 (x 511, y 98 units).
constexpr Point start_up_pace_spot{509, 197};
// About 2 ms a pass: a key's effect shows at once, and a still picture is soon known to be still.
constexpr Point quick_spot{60, 60};

// What kind of program a scenario drives, and through what: the Linux program as an X11
// client of the kit's X server; as a Wayland client of weston in that X server, found inside
// weston's window; the Windows program under Wine, whose X11 driver makes its window a window
// of the same X server; or the web page in Chromium, itself an X11 client there, as the single
// file from disk or as site/ from a web server. Each further kind is one more way to start the
// program and find its picture in the same X server.
enum class Session { x11, wayland, windows, browser_file, browser_site };

// Where a scenario runs: under which window manager, at which display scale, in which session.
struct Desktop {
    // Not explicit: a scenario that names only its window manager runs at the standard scale.
    Desktop(WindowManager window_manager = WindowManager::none, int display_scale = 1, Session kind = Session::x11)
        : wm(window_manager), scale(display_scale), session(kind) {}
    // The page in `engine` at the device pixel ratio `density`, where the program draws at
    // `display_scale`. WebKit goes full screen, which needs a window manager.
    static Desktop browser(Session form, double density, int display_scale, Engine engine = Engine::chromium) {
        Desktop d(engine == Engine::webkit ? WindowManager::openbox : WindowManager::none, display_scale, form);
        d.density = density;
        d.engine = engine;
        return d;
    }
    // The page in Chromium in a viewport of `width` x `height` CSS pixels at `density`, as on a
    // phone or a tablet, where the program draws at the largest scale that fits, `display_scale`.
    static Desktop viewport(int width, int height, double density, int display_scale) {
        Desktop d = browser(Session::browser_file, density, display_scale);
        d.viewport_width = width;
        d.viewport_height = height;
        return d;
    }
    // `d` on a touch screen, which a scenario can touch (Scenario::touch).
    static Desktop touch_screen(Desktop d) {
        d.touch = true;
        return d;
    }
    // `d` with its browser under the kit's remote control, where a scenario asks the page about
    // itself (Scenario::page_value); Chromium always is.
    static Desktop remote_controlled(Desktop d) {
        d.remote = true;
        return d;
    }
    bool in_browser() const { return session == Session::browser_file || session == Session::browser_site; }
    WindowManager wm;
    int scale;
    Session session;
    double density = 1;  // the browser's device pixel ratio
    Engine engine = Engine::chromium;
    int viewport_width = 0, viewport_height = 0;  // CSS pixels; 0: the browser covers the kit's screen
    bool touch = false;                           // a touch screen, in a browser
    bool remote = false;                          // see remote_controlled()
};
std::string name_of(const Desktop& desktop);
inline std::string desktop_name(const ::testing::TestParamInfo<Desktop>& info) { return name_of(info.param); }
// A failing scenario names its desktop, not its bytes.
inline void PrintTo(const Desktop& desktop, std::ostream* out) { *out << name_of(desktop); }
// Windows, at `scale` times the standard density (LogPixels 96 x scale). A Windows desktop
// always has a window manager, and Wine takes no keyboard focus without one: openbox.
// Under Wine the program waits for the X server to copy each picture before it draws the next
// (desktop_windows.cpp), so its traces are judged as strictly as any.
inline Desktop windows_desktop(int scale = 1) { return {WindowManager::openbox, scale, Session::windows}; }
// Whether the build was given a Windows program to test (TORVANE_WINDOWS_BUILD).
constexpr bool windows_program_built = TORVANE_WINDOWS_PROGRAM[0] != '\0';
// `linux_desktops` and, when the Windows program was built, `windows`.
std::vector<Desktop> with_windows(std::vector<Desktop> linux_desktops, const std::vector<Desktop>& windows);
// The desktops most scenarios run on: a bare X server, openbox, and a bare X server whose
// desktop asks for twice the standard density (Xft.dpi 192); Wayland under weston, whose output
// has the standard density or twice that (--scale=2); and Windows at both densities.
inline const Desktop wayland{WindowManager::none, 1, Session::wayland};
inline const Desktop wayland_scale2{WindowManager::none, 2, Session::wayland};
inline const std::vector<Desktop> linux_desktops{Desktop{WindowManager::none}, Desktop{WindowManager::openbox},
                                                 Desktop{WindowManager::none, 2}, wayland, wayland_scale2};
inline const auto desktops =
    ::testing::ValuesIn(with_windows(linux_desktops, {windows_desktop(1), windows_desktop(2)}));
// The page in Chromium: the single file at device scale factors 1 and 1.5 (where whole blocks
// need a canvas a little larger than 512 x 384 CSS pixels), site/ from a web server at 2.
inline const auto browser_desktops = ::testing::Values(Desktop::browser(Session::browser_file, 1, 1),
                                                       Desktop::browser(Session::browser_file, 1.5, 2),
                                                       Desktop::browser(Session::browser_site, 2, 2));
// The page in Firefox and in WebKit: the single file at density 1, site/ at 2.
inline const auto firefox_desktops = ::testing::Values(Desktop::browser(Session::browser_file, 1, 1, Engine::firefox),
                                                       Desktop::browser(Session::browser_site, 2, 2, Engine::firefox));
// Firefox with a touch screen, as on a laptop or a tablet that has one. At density 2 Firefox
// leaves a picture off the screen now and then right after a remote-controlled tap, beside
// other work (6 of 26 tap scenarios): a fault of the browser's that the page cannot see, so
// that desktop is not among them (docs/testing.md).
inline const auto firefox_touch_desktops =
    ::testing::Values(Desktop::touch_screen(Desktop::browser(Session::browser_file, 1, 1, Engine::firefox)));
inline const auto webkit_desktops = ::testing::Values(Desktop::browser(Session::browser_file, 1, 1, Engine::webkit),
                                                      Desktop::browser(Session::browser_site, 2, 2, Engine::webkit));
// Phones and a tablet as they are held, in Chromium: the display area at the largest whole scale
// that fits beside the title bar (a 390-pixel-wide phone at ratio 3 gets 2, 1024 device pixels).
inline const Desktop phone = Desktop::touch_screen(Desktop::viewport(390, 844, 3, 2));
inline const auto viewport_desktops = ::testing::Values(
    phone, Desktop::viewport(844, 390, 3, 2), Desktop::viewport(360, 740, 2, 1), Desktop::viewport(768, 1024, 2, 2));

// When a recording may end.
using Enough = std::function<bool(const Trace&)>;
// Once the picture has changed `count` times.
Enough changes(std::size_t count);
// Once the picture has stayed the same for five passes since the last change and since the
// input: an input acts in the pass after the one during which it arrived. `quiet` guards
// against a program that stalls. A page draws nothing while its picture stays, so there the
// picture must stay for `page_input_time` since the input and the last change: the longest a
// browser was seen to take to hand the page a key beside other work is well within it.
constexpr auto page_input_time = 2s;
Enough still(Clock::duration quiet = 50ms);

// One scenario: a private X server, the program in it and the test's eyes and hands on it.
// On the first failure a screenshot of the window is saved (see the listener in main.cpp).
class Scenario : public ::testing::Test {
public:
    // The scenario of the running test, for the failure listener; null between tests.
    static Scenario* current() { return current_; }
    // Saves what the window shows and `reason` next to it; returns the PNG's path, or why there is none.
    std::string save_screenshot(const std::string& test_name, const std::string& reason);

protected:
    void SetUp() override { current_ = this; }
    void TearDown() override;

    // Starts the X server (with `wm`), parks the pointer in the screen's bottom-right corner,
    // well away from where the window appears, then starts the program and waits for its
    // window. These helpers throw std::runtime_error when the scenario cannot go on, which
    // fails the test with that reason.
    // With a scale above 1 the desktop asks for that display scale (Xft.dpi = 96 x scale, or
    // weston's output scale); positions given to the input helpers below stay those of the
    // standard-size window. In a Wayland session the program's window is weston's output
    // window, and the client area is found in it by its sunken border.
    // On a Windows desktop, `windows_program` is the program started under Wine.
    void start_program(Desktop desktop = {}, const std::string& windows_program = TORVANE_WINDOWS_PROGRAM);
    // The Wine prefix of this scenario's own (made on first use), for a Windows desktop.
    WinePrefix& wine();
    // Waits until the window shows one of the pictures and returns it.
    int await_picture(Clock::duration timeout = 10s);
    // Waits until the animation loop runs (a picture, then another) and returns the picture
    // on screen. Input before that can fall into the frame fill, whose end resets the commands.
    int await_animation(Clock::duration timeout = 10s);
    // Waits until the program's window has the keyboard focus and the program has taken note.
    void await_keyboard_focus();

    Display* display() const { return server_->display(); }
    bool in_browser() const { return browser_ != nullptr; }
    // Where the client area (the page's canvas in a browser, the program's surface in weston's
    // output) lies in window().
    Origin origin() const { return origin_; }
    // The page's ended state: the last frame dimmed, the program no longer drawing. Checks that
    // it comes within 10 s of `what` and that the browser still runs.
    void expect_page_ended_after(const std::string& what);
    // Starts the program again from the ended page, and waits for its animation.
    void start_again();
    int scale() const { return scale_; }
    Session session() const { return session_; }
    // The X window the program draws in: its own, a browser's, or weston's output window.
    Window window() const { return window_; }
    // The client area as the X server shows it, in device pixels; nullopt when it is gone.
    std::optional<Image> grab_client();
    // weston, in a Wayland session; null otherwise.
    Weston* weston() { return weston_.get(); }
    XServer& server() { return *server_; }
    // Ends the X server under the running program (see XServer::kill_server).
    void kill_x_server(int signal);
    Program& program() { return browser_ ? browser_->program() : *program_; }

    // The picture on screen now: its index, no_picture or window_gone.
    int frame();
    // Looks at the window about every millisecond from now until `enough` or `timeout`;
    // `input`, if given, is given right after the first look.
    Trace record(const std::function<void()>& input, const Enough& enough, Clock::duration timeout = 10s);
    Trace watch(const Enough& enough, Clock::duration timeout = 10s) { return record({}, enough, timeout); }
    // How many passes the program makes (one picture each) in about `span`, counted from the
    // end of the pass under way, whose pace may still be the old one, to the end of the pass
    // that is under way once `span` is over and at least `minimum_passes` were made. In a
    // Wayland session they are counted from the forward rotation's phases, which needs fewer
    // than 12 passes between two of weston's repaints.
    // The processor time the program spent meanwhile gives a pace that does not depend on
    // what else the machine is doing: its wait is a count on the processor.
    struct Passes {
        int count = 0;
        double seconds = 0;
        double cpu_seconds = 0;
        double per_second() const { return seconds > 0 ? count / seconds : 0; }
        double per_cpu_second() const { return cpu_seconds > 0 ? count / cpu_seconds : 0; }
        Passes& operator+=(const Passes& more) {
            count += more.count;
            seconds += more.seconds;
            cpu_seconds += more.cpu_seconds;
            return *this;
        }
    };
    static constexpr int minimum_passes = 3;
    Passes passes_during(Clock::duration span);
    // The paces the pointer (or a finger, `by`) set: checks, per second of the program's processor
    // time, which the machine's load does not change (the wait between pictures is a count on the
    // processor), that the top-left is much faster than the start-up pace and the bottom-right
    // slower than the start-up pace's spot; prints the figures and records them.
    struct Paces {
        Passes start_up, fastest, start_up_spot, slowest;
    };
    void expect_paces(const Paces& paces, const std::string& by);

    // Input from the user. Each returns once the program can have it: the X server has taken
    // it and the window manager or weston, if it intercepts it, has passed it on (settle).
    void type(KeySym keysym);
    void move_to(Point client);
    void click();
    void double_click();
    // The smallest movement, in client pixels, that reaches the program: one, or in a browser
    // one CSS pixel, which a page gets the pointer in, at the density and the program's scale.
    int smallest_move() const { return in_browser() ? static_cast<int>(std::ceil(density_ / scale_)) : 1; }
    // A finger on the page, through the browser's own touch input (Xvfb has no touch device),
    // at positions as the pointer's: down, then on to each of `moves` in turn, then up. In
    // Chromium, or in Firefox on a touch-screen desktop.
    void touch(Point down, const std::vector<Point>& moves = {});
    // Two quick taps at `at`, as a hand gives them.
    void double_tap(Point at);
    // The page's own JavaScript `expression`, as JSON text (a promise's once it settles). In
    // Chromium, or in Firefox on a touch-screen or remote-controlled desktop.
    std::string page_value(const std::string& expression);
    // Chromium's DevTools connection to the page.
    DevTools& devtools();

    // The page from `folder` (the single file's, or site/ itself, served under the sub-path
    // `under`) in place of the build's; before start_program.
    void use_page_from(const std::string& folder, const std::string& under = "/");
    // site/'s web server, while it runs; stopped; `folder` served in its place, at the same address.
    StaticServer& site_server() { return *web_server_; }
    void stop_site() { web_server_.reset(); }
    void serve_site(const std::string& folder);
    // Ends the browser as a user closes it, starts it again in the same profile on the same
    // page, and waits for the display area.
    void reopen_page();

    // Types `key` at a still picture; checks that the picture changes once, by `change`, and
    // stays; returns the picture it stays at.
    int expect_step(KeySym key, const std::function<int(int)>& change, const std::string& what);
    // Stops the start-up rotation with `key` ("*" or "/") and returns the frame it stopped at.
    int stop_rotation(KeySym key);
    // Checks that the program ends with status 0 within 10 s of `what` ("ESC", "a double click");
    // in a browser, that the page shows the ended state and that the program starts again from it.
    void expect_ended_cleanly_after(const std::string& what);

private:
    static inline Scenario* current_ = nullptr;
    void settle();
    // A client position as the page's CSS pixels.
    PagePoint on_page(Point client) const;
    // How many times as long as on X11 a scenario waits for what the program shows: under
    // weston every picture goes through SDL's renderer in software and weston's repaint, and
    // at twice the density under a loaded machine a pass was seen to take up to a second;
    // under Wine through GDI, Wine's window surface and its copy to the X server, and at twice
    // the density under load a rotation was seen to make 7 passes in 10 s; in Chromium each new
    // picture waits for the browser's next frame, which under load came up to 2 s late.
    int patience() const {
        return session_ == Session::wayland || session_ == Session::windows || in_browser() ? 3 : 1;
    }
    // Starts weston and the program in it.
    void start_wayland_program();
    void open_page(const Desktop& desktop);
    // Waits for the browser's window and the display area in it.
    void show_page(const std::string& engine);
    // Waits until `window_` shows the display area and returns where: a page's, or the
    // program's surface in weston's output.
    Origin await_display_area(Clock::duration timeout);

    std::unique_ptr<XServer> server_;
    std::unique_ptr<Weston> weston_;
    std::unique_ptr<WinePrefix> wine_;  // the Windows program's, for this run alone
    std::unique_ptr<StaticServer> web_server_;
    std::string page_folder_;  // empty: the build's
    std::string site_under_ = "/";
    int site_port_ = 0;
    std::unique_ptr<Browser> browser_;
    Point browser_screen_{0, 0};  // the kit's screen, in a browser, which its window covers
    std::unique_ptr<Program> program_;
    std::unique_ptr<FrameWatch> watch_;
    Window window_ = 0;
    Origin origin_;
    int scale_ = 1;
    double density_ = 1;  // a browser's device pixel ratio
    Session session_ = Session::x11;
};

}  // namespace e2e
