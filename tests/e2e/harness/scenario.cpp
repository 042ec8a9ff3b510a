#include "harness/scenario.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "kit/input.h"
#include "window/display_scale.h"

namespace e2e {

namespace {

// How soon after a focus change SDL takes a press for the click that focused the window.
constexpr auto sdl_focus_click_time = 10ms;

// The screen a browser runs on, its window covering it: room for the page at scale 2.
constexpr int browser_screen_width = 1280;
constexpr int browser_screen_height = 1024;

// Start-ups in a browser take longer: Chromium itself, then compiling the page's WebAssembly.
constexpr auto browser_start_time = 30s;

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
        // A page draws only a new picture: there a still picture is one that stays for as long as
        // a browser may take to hand the page its input.
        if (t.composited()) return t.still_for() >= std::max<Clock::duration>(quiet, page_input_time);
        return t.still_for() >= quiet && t.passes_still() >= 5 && t.passes_since_input() >= 5;
    };
}

void Scenario::TearDown() {
    current_ = nullptr;
    watch_.reset();
    browser_.reset();
    web_server_.reset();
    program_.reset();
    weston_.reset();
    wine_.reset();  // Wine's own processes are clients of the X server too
    server_.reset();
}

std::string name_of(const Desktop& desktop) {
    if (desktop.in_browser()) {
        std::string factor = std::to_string(desktop.density);
        factor.erase(factor.find_last_not_of('0') + 1);
        if (factor.back() == '.') factor.pop_back();
        std::replace(factor.begin(), factor.end(), '.', '_');
        std::string name = desktop.session == Session::browser_site ? "Site" : "File";
        if (desktop.viewport_width != 0)
            name.append("_")
                .append(std::to_string(desktop.viewport_width))
                .append("x")
                .append(std::to_string(desktop.viewport_height));
        return name.append("_Factor").append(factor);
    }
    const std::string base = desktop.session == Session::windows   ? "Windows"
                             : desktop.session == Session::wayland ? "Wayland"
                                                                   : name_of(desktop.wm);
    return base + (desktop.scale == 1 ? "" : "_Scale" + std::to_string(desktop.scale));
}

std::vector<Desktop> with_windows(std::vector<Desktop> linux_desktops, const std::vector<Desktop>& windows) {
    if (windows_program_built) linux_desktops.insert(linux_desktops.end(), windows.begin(), windows.end());
    return linux_desktops;
}

WinePrefix& Scenario::wine() {
    if (!wine_) wine_ = std::make_unique<WinePrefix>(TORVANE_WINE_PREFIX);
    return *wine_;
}

void Scenario::start_program(Desktop desktop, const std::string& windows_program) {
    scale_ = desktop.scale;
    density_ = desktop.density;
    session_ = desktop.session;
    if (session_ == Session::wayland) return start_wayland_program();
    if (desktop.in_browser()) {
        // A viewport's browser window is the screen, in device pixels.
        const bool viewport = desktop.viewport_width != 0;
        browser_screen_ = {
            viewport ? static_cast<int>(std::lround(desktop.viewport_width * desktop.density)) : browser_screen_width,
            viewport ? static_cast<int>(std::lround(desktop.viewport_height * desktop.density))
                     : browser_screen_height};
        server_ = std::make_unique<XServer>(desktop.wm, browser_screen_.x, browser_screen_.y);
    } else {
        server_ = std::make_unique<XServer>(desktop.wm);
    }
    // Xvfb starts with the pointer mid-screen, where the window may appear and take it for a movement.
    XWindowAttributes screen;
    XGetWindowAttributes(display(), DefaultRootWindow(display()), &screen);
    move_pointer(display(), screen.width - 1, screen.height - 1);
    if (desktop.in_browser()) {
        open_page(desktop);
        return;
    }
    Clock::duration window_time = 10s;
    if (desktop.session == Session::windows) {
        if (scale_ != 1) wine().set_desktop_dpi(static_cast<int>(display_scale::standard_dpi) * scale_);
        program_ = std::make_unique<Program>(wine().command(windows_program), server_->display_name(),
                                             wine().environment());
        window_time = 30s;  // Wine first starts its server and its own processes for the prefix
    } else {
        if (scale_ != 1) server_->set_desktop_dpi(static_cast<int>(display_scale::standard_dpi) * scale_);
        program_ = std::make_unique<Program>(TORVANE_PROGRAM, server_->display_name());
    }
    const std::optional<Window> w = program_->wait_for_window(display(), window_time);
    if (!w)
        throw std::runtime_error(std::string("the program showed no window; ") +
                                 (program_->running() ? "it is still running" : "it ended") +
                                 "; its stderr: " + one_line(program().error_output()));
    window_ = *w;
    watch_ = std::make_unique<FrameWatch>(display(), window_, scale_);
}

void Scenario::start_wayland_program() {
    server_ = std::make_unique<XServer>(WindowManager::none, XServer::screen_width * scale_,
                                        XServer::screen_height * scale_);
    weston_ = std::make_unique<Weston>(*server_, scale_, /*log_protocol=*/true);
    window_ = weston_->window();
    weston_->park_pointer();
    // Keys go to the X window with the focus; weston hands them to its active surface.
    XSetInputFocus(display(), window_, RevertToParent, CurrentTime);
    program_ = std::make_unique<Program>(TORVANE_PROGRAM, std::nullopt, weston_->client_environment());
    origin_ = await_display_area(10s * patience());
    watch_ = std::make_unique<FrameWatch>(display(), window_, scale_, origin_, Painter::compositor);
}

void Scenario::use_page_from(const std::string& folder, const std::string& under) {
    page_folder_ = folder;
    site_under_ = under;
}

void Scenario::serve_site(const std::string& folder) {
    web_server_ = std::make_unique<StaticServer>(folder, site_under_, site_port_);
    site_port_ = web_server_->port();
}

void Scenario::reopen_page() {
    watch_.reset();
    browser_->restart();
    show_page(name_of(browser_->engine()));
}

void Scenario::open_page(const Desktop& desktop) {
    const std::filesystem::path build = TORVANE_WEB_BUILD;
    const bool site = desktop.session == Session::browser_site;
    const std::filesystem::path page = !page_folder_.empty() ? std::filesystem::path(page_folder_) / "torvane.html"
                                       : site                ? build / "site" / "torvane.html"
                                                             : build / "torvane.html";
    if (!std::filesystem::exists(page))
        throw std::runtime_error("there is no " + page.string() + ": build it with scripts/build-web.sh");
    std::string url = file_url(page.string());
    if (site) {
        serve_site(page.parent_path().string());
        url = web_server_->url("torvane.html");
    }
    // The browser's remote control gives the scenarios a finger, and the page's own view of
    // itself: always in Chromium; in Firefox where a desktop asks for it, and on a touch screen,
    // where it is what makes one.
    const bool remote = desktop.engine == Engine::chromium ||
                        (desktop.engine == Engine::firefox && (desktop.touch || desktop.remote));
    browser_ = std::make_unique<Browser>(desktop.engine, *server_, url, desktop.density, browser_screen_.x,
                                         browser_screen_.y, remote);
    show_page(name_of(desktop.engine));
}

void Scenario::show_page(const std::string& engine) {
    const std::optional<Window> w = program().wait_for_window(display(), browser_start_time);
    if (!w) throw std::runtime_error(engine + " showed no window; its stderr: " + one_line(program().error_output()));
    window_ = *w;
    // With no window manager nobody gives Chromium the keyboard focus; a user's click would.
    XSetInputFocus(display(), window_, RevertToParent, CurrentTime);
    origin_ = await_display_area(browser_start_time);
    watch_ = std::make_unique<FrameWatch>(display(), window_, scale_, origin_);
}

Origin Scenario::await_display_area(Clock::duration timeout) {
    std::optional<Origin> found;
    wait_until(
        [&] {
            if (!program().running()) return true;
            XWindowAttributes a;
            if (XGetWindowAttributes(display(), window_, &a) == 0) return false;
            const std::optional<Image> shown = grab(display(), window_, 0, 0, a.width, a.height);
            if (shown) found = find_display_area(*shown, scale_);
            return found.has_value();
        },
        timeout);
    if (!found)
        throw std::runtime_error("the display area at scale " + std::to_string(scale_) + " never showed; " +
                                 (program().running() ? "the program is still running" : "the program ended") +
                                 "; its stderr: " + one_line(program().error_output()));
    return *found;
}

std::optional<Image> Scenario::grab_client() {
    return grab(display(), window_, origin_.x, origin_.y, display_area::client_width * scale_,
                display_area::client_height * scale_);
}

void Scenario::expect_page_ended_after(const std::string& what) {
    // Dimmed, the last frame is none of the pictures, and nothing draws any more.
    const bool dimmed = wait_until([&] { return frame() == no_picture; }, 10s);
    ASSERT_TRUE(dimmed) << "after " << what << " the page still shows a picture";
    const Trace t = watch([](const Trace& trace) { return trace.still_for() >= 500ms; }, 2s);
    EXPECT_TRUE(t.changes().empty() && t.last_seen().value_or(t.from()) == no_picture)
        << "after " << what << " the page went on drawing: " << t.text();
    EXPECT_TRUE(program().running()) << "after " << what << " the browser ended";
}

void Scenario::start_again() {
    // The page's button to start again has the focus.
    type(XK_Return);
    await_animation(browser_start_time);
}

int Scenario::await_picture(Clock::duration timeout) {
    int seen = no_picture;
    const bool shown = wait_until([&] { return (seen = frame()) >= 0 || seen == window_gone; }, timeout * patience());
    if (!shown || seen < 0)
        throw std::runtime_error(std::string("the window never showed one of the 24 pictures at (2, 2); it showed ") +
                                 (seen == window_gone ? "nothing readable" : "something else") +
                                 "; the program's stderr: " + one_line(program().error_output()));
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
    // weston shows a drawing at its next repaint, which may come after the next look; a browser
    // hands the page its input from a process of its own, which beside other work took Firefox
    // a pass's time (a '-' seen acting a pass late, once in a CI run).
    Trace t(frame(), session_ == Session::wayland || in_browser() ? 1 : 0);
    if (in_browser()) t.mark_composited();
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
    // In a browser the program runs in Chromium's renderer, not in the process the kit started.
    const auto cpu = [&] { return in_browser() ? browser_->page_cpu_seconds() : kit::cpu_seconds(program().pid()); };
    const std::optional<double> cpu_at_start = cpu();
    wait_until(
        [&] {
            const Sample look = watch_->look();
            int made = look.draws;
            if (session_ == Session::wayland || in_browser()) {
                // weston and Chromium show the latest of the passes made since their last
                // repaint, and Chromium repaints without one too, so count the phases the
                // forward rotation moved on (fewer than 12 between looks).
                made = look.frame >= 0 && last >= 0 ? (phase_of(look.frame) - phase_of(last) + 12) % 12 : 0;
                if (look.frame >= 0) last = look.frame;
            }
            passes.count += made;
            return made > 0 && Clock::now() - start >= span && passes.count >= minimum_passes;
        },
        span + 10s);
    passes.seconds = seconds_since(start);
    const std::optional<double> cpu_at_end = cpu();
    if (cpu_at_start && cpu_at_end) passes.cpu_seconds = *cpu_at_end - *cpu_at_start;
    return passes;
}

void Scenario::expect_paces(const Paces& p, const std::string& by) {
    std::printf(
        "pictures per second of the program's processor time (of the clock's): start-up %.1f (%.1f), "
        "top-left %.1f (%.1f), at the start-up spin count %.1f (%.1f), bottom-right %.1f (%.1f)\n",
        p.start_up.per_cpu_second(), p.start_up.per_second(), p.fastest.per_cpu_second(), p.fastest.per_second(),
        p.start_up_spot.per_cpu_second(), p.start_up_spot.per_second(), p.slowest.per_cpu_second(),
        p.slowest.per_second());
    RecordProperty("start_up_per_second", std::to_string(p.start_up.per_second()));
    RecordProperty("top_left_per_second", std::to_string(p.fastest.per_second()));
    RecordProperty("bottom_right_per_second", std::to_string(p.slowest.per_second()));
    ASSERT_GT(p.start_up.count, 0) << "the animation did not run at start-up";
    ASSERT_GT(p.start_up.cpu_seconds, 0) << "the program's processor time could not be read";
    EXPECT_GT(p.fastest.per_cpu_second(), 4 * p.start_up.per_cpu_second())
        << by << " at the top-left: " << p.fastest.per_cpu_second() << " pictures per processor second against "
        << p.start_up.per_cpu_second() << " at start-up";
    EXPECT_LT(p.slowest.per_cpu_second(), 0.8 * p.start_up_spot.per_cpu_second())
        << by << " at the bottom-right: " << p.slowest.per_cpu_second() << " pictures per processor second against "
        << p.start_up_spot.per_cpu_second() << " at the start-up spin count";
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

PagePoint Scenario::on_page(Point client) const {
    // The page's CSS pixels, from the window's device pixels.
    return PagePoint{(origin_.x + client.x * scale_) / density_, (origin_.y + client.y * scale_) / density_};
}

void Scenario::touch(Point down, const std::vector<Point>& moves) {
    if (!browser_) throw std::runtime_error("a finger needs a browser");
    std::vector<PagePoint> path{on_page(down)};
    for (const Point p : moves) path.push_back(on_page(p));
    browser_->touch({path});
}

void Scenario::double_tap(Point at) {
    if (!browser_) throw std::runtime_error("a finger needs a browser");
    browser_->touch({{on_page(at)}, {on_page(at)}});
}

std::string Scenario::page_value(const std::string& expression) {
    if (!browser_) throw std::runtime_error("asking the page needs a browser");
    return browser_->evaluate(expression);
}

DevTools& Scenario::devtools() {
    if (!browser_) throw std::runtime_error("DevTools need Chromium");
    return browser_->devtools();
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
    // A page that stops at once draws nothing more: it stays at the picture the trace began with.
    const int stopped = t.last_seen().value_or(t.from());
    if (!still()(t) || stopped < 0)
        throw std::runtime_error(std::string("the rotation did not come to a stop on one of the pictures after '") +
                                 XKeysymToString(key) + "': " + t.text());
    return stopped;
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
    if (in_browser()) {  // a page ends by showing that it has, and can be started again
        expect_page_ended_after(what);
        if (!::testing::Test::HasFailure()) start_again();
        return;
    }
    const std::optional<ExitStatus> end = program().wait_for_exit(10s);
    ASSERT_TRUE(end.has_value()) << "the program still runs after " << what;
    EXPECT_TRUE(end->success()) << "after " << what << " the program ended with " << end->describe();
}

}  // namespace e2e
