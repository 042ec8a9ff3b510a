#include "harness/scenario.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "kit/input.h"

namespace e2e {

namespace {

// How soon after a focus change SDL takes a press for the click that focused the window.
constexpr auto sdl_focus_click_time = 10ms;

}  // namespace

std::string one_line(const std::string& text) {
    std::string line = text.substr(0, text.find_last_not_of('\n') + 1);
    for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
        line.replace(at, 1, " | ");
    return line;
}

Enough changes(std::size_t count) {
    return [=](const Trace& t) { return t.changes().size() >= count; };
}

Enough still(Clock::duration quiet) {
    return [=](const Trace& t) {
        return t.still_for() >= quiet && t.passes_still() >= 5 && t.passes_since_input() >= 5;
    };
}

void Scenario::TearDown() {
    current_ = nullptr;
    watch_.reset();
    program_.reset();
    weston_.reset();
    server_.reset();
}

std::string name_of(const Desktop& desktop) {
    const std::string kind = desktop.session == Session::wayland ? "Wayland" : name_of(desktop.wm);
    return kind + (desktop.scale == 1 ? "" : "_Scale" + std::to_string(desktop.scale));
}

void Scenario::start_program(Desktop desktop, const Environment& environment) {
    scale_ = desktop.scale;
    session_ = desktop.session;
    if (session_ == Session::wayland) return start_wayland_program(environment);
    server_ = std::make_unique<XServer>(desktop.wm);
    if (scale_ != 1) server_->set_desktop_dpi(96 * scale_);
    // Xvfb starts with the pointer mid-screen, where the window may appear and take it for a movement.
    move_pointer(display(), XServer::screen_width - 1, XServer::screen_height - 1);
    program_ = std::make_unique<Program>(TORVANE_PROGRAM, server_->display_name(), environment);
    const std::optional<Window> w = program_->wait_for_window(display(), 10s);
    if (!w)
        throw std::runtime_error(std::string("the program showed no window; ") +
                                 (program_->running() ? "it is still running" : "it ended") +
                                 "; its stderr: " + one_line(program_->error_output()));
    window_ = *w;
    watch_ = std::make_unique<FrameWatch>(display(), window_, scale_);
}

void Scenario::start_wayland_program(const Environment& environment) {
    server_ = std::make_unique<XServer>(WindowManager::none, XServer::screen_width * scale_,
                                        XServer::screen_height * scale_);
    weston_ = std::make_unique<Weston>(*server_, scale_, /*log_protocol=*/true);
    window_ = weston_->window();
    weston_->park_pointer();
    // Keys go to the X window with the focus; weston hands them to its active surface.
    XSetInputFocus(display(), window_, RevertToParent, CurrentTime);
    Environment env = weston_->client_environment();
    env.insert(environment.begin(), environment.end());
    program_ = std::make_unique<Program>(TORVANE_PROGRAM, std::nullopt, env);
    XWindowAttributes a{};
    XGetWindowAttributes(display(), window_, &a);
    std::optional<Position> found;
    wait_until(
        [&] {
            if (!program_->running()) return true;
            const std::optional<Image> output = grab(display(), window_, 0, 0, a.width, a.height);
            return output && (found = locate_client_area(*output, scale_));
        },
        10s);
    if (!found)
        throw std::runtime_error(std::string("the program showed no window in weston; ") +
                                 (program_->running() ? "it is still running" : "it ended") +
                                 "; its stderr: " + one_line(program_->error_output()));
    origin_ = *found;
    watch_ = std::make_unique<FrameWatch>(display(), window_, scale_, origin_);  // inside weston's output
}

std::optional<Image> Scenario::grab_client() {
    return grab(display(), window_, origin_.x, origin_.y, display_area::client_width * scale_,
                display_area::client_height * scale_);
}

int Scenario::await_picture(Clock::duration timeout) {
    int seen = no_picture;
    const bool shown = wait_until([&] { return (seen = frame()) >= 0 || seen == window_gone; }, timeout * patience());
    if (!shown || seen < 0)
        throw std::runtime_error(std::string("the window never showed one of the 24 pictures at (2, 2); it showed ") +
                                 (seen == window_gone ? "nothing readable" : "something else") +
                                 "; the program's stderr: " + one_line(program_->error_output()));
    return seen;
}

int Scenario::await_animation(Clock::duration timeout) {
    await_picture(timeout);
    const Trace next = watch(changes(1), timeout);
    const std::optional<int> now = next.last_seen();
    if (next.changes().empty() || !now || *now < 0)
        throw std::runtime_error("the animation did not start: the window showed " + next.text());
    return *now;
}

void Scenario::await_keyboard_focus() {
    Window focus = 0;
    int revert = 0;
    if (!wait_until(
            [&] {
                XGetInputFocus(display(), &focus, &revert);
                return focus == window_;
            },
            10s))
        throw std::runtime_error("the program's window never got the keyboard focus");
    // SDL drops a button press it reads within 10 ms of reading a focus change (the click that
    // focuses a window). A window manager may focus the window late, so make sure the program
    // has read the change, in the event pump between two passes, and that 10 ms have passed.
    const Trace read = watch([](const Trace& t) { return t.passes() >= 2; });
    if (read.passes() < 2) throw std::runtime_error("the program drew nothing after it got the focus");
    std::this_thread::sleep_for(sdl_focus_click_time + 10ms);
}

void Scenario::kill_x_server(int signal) {
    watch_.reset();
    server_->kill_server(signal);
}

int Scenario::frame() { return watch_->look().frame; }

Trace Scenario::record(const std::function<void()>& input, const Enough& enough, Clock::duration timeout) {
    // weston shows a drawing at its next repaint, which may come after the next look.
    Trace t(frame(), session_ == Session::wayland ? 1 : 0);
    if (input) {
        input();
        t.add(watch_->look());
        t.mark_input();
    }
    wait_until(
        [&] {
            const Sample look = watch_->look();
            t.add(look);
            return look.frame == window_gone || enough(t);
        },
        timeout * patience());
    return t;
}

Scenario::Passes Scenario::passes_during(Clock::duration span) {
    watch_->look();
    wait_until([&] { return watch_->look().draws > 0; }, 10s);
    Passes passes;
    int last = frame();
    const Clock::time_point start = Clock::now();
    wait_until(
        [&] {
            const Sample look = watch_->look();
            if (session_ == Session::x11) {
                passes.count += look.draws;
            } else if (look.frame >= 0 && last >= 0) {
                // weston shows the latest of the passes made since its last repaint, so count
                // the phases the forward rotation moved on (fewer than 12 between looks).
                passes.count += (phase_of(look.frame) - phase_of(last) + 12) % 12;
            }
            if (look.frame >= 0) last = look.frame;
            return false;
        },
        span);
    passes.seconds = seconds_since(start);
    return passes;
}

void Scenario::type(KeySym keysym) {
    type_key(display(), keysym);
    settle();
}

void Scenario::move_to(Point client) {
    move_pointer_to(display(), window_, origin_.x + client.x * scale_, origin_.y + client.y * scale_);
    settle();
}

void Scenario::click() {
    kit::click(display());
    settle();
}

void Scenario::settle() {
    server_->settle();
    if (weston_) weston_->settle();
}

void Scenario::double_click() {
    // The second click waits until a window manager that intercepts presses has passed the
    // first one on: a press made while openbox still holds the one before was seen to be lost
    // (6 double clicks in 100 on a busy machine reached the program as one click). The wait is
    // milliseconds, far below the 500 ms that make two clicks a double click.
    click();
    click();
}

int Scenario::expect_step(KeySym key, const std::function<int(int)>& change, const std::string& what) {
    const Trace t = record([&] { type(key); }, still());
    EXPECT_TRUE(t.follows(stays(), becomes(change)) && t.changes().size() == 1)
        << "'" << XKeysymToString(key) << "' " << what << ": " << t.against(stays(), becomes(change));
    return t.last_seen().value_or(t.from());
}

int Scenario::stop_rotation(KeySym key) {
    const Trace t = record([&] { type(key); }, still());
    const std::optional<int> stopped = t.last_seen();
    if (!still()(t) || !stopped || *stopped < 0)
        throw std::runtime_error(std::string("the rotation did not come to a stop on one of the pictures after '") +
                                 XKeysymToString(key) + "': " + t.text());
    return *stopped;
}

std::string Scenario::save_screenshot(const std::string& test_name, const std::string& reason) {
    std::string file = test_name;
    for (char& c : file)
        if (c == '/') c = '_';
    const std::filesystem::path dir = E2E_FAILURE_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::filesystem::path png = dir / (file + ".png");
    std::ofstream(dir / (file + ".txt")) << reason << '\n';
    if (!server_ || display() == nullptr) return "no screenshot: no X server";

    // The window if it is still there, else the whole screen.
    Window target = window_;
    XWindowAttributes a;
    if (target == 0 || XGetWindowAttributes(display(), target, &a) == 0 || a.map_state != IsViewable) {
        target = DefaultRootWindow(display());
        XGetWindowAttributes(display(), target, &a);
    }
    const std::optional<Image> shot = grab(display(), target, 0, 0, a.width, a.height);
    if (!shot || !write_png(*shot, png.string())) return "no screenshot: the window could not be read back";
    return png.string();
}

void Scenario::expect_ended_cleanly_after(const std::string& what) {
    const std::optional<ExitStatus> end = program().wait_for_exit(10s);
    ASSERT_TRUE(end.has_value()) << "the program still runs after " << what;
    EXPECT_TRUE(end->success()) << "after " << what << " the program ended with " << end->describe();
}

}  // namespace e2e
