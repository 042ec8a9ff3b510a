#include "kit/weston.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/input.h"
#include "kit/screen.h"
#include "kit/wait.h"

namespace kit {

namespace {

// The desktop's plain background, drawn once weston's shell is up.
constexpr std::uint32_t background = 0x202020;

// A plain desktop: no panel or input method that would cover the output or take the
// processor, a plain background, and nothing animated.
constexpr const char* config_before_background = R"([core]
idle-time=0
[shell]
panel-position=none
background-color=0xff)";
constexpr const char* config_after_background = R"(
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[input-method]
path=
)";

constexpr const char* log_name = "weston.log";
constexpr const char* cursor_theme = "torvane-invisible";

// weston's output window: a child of the root window of class "Weston Compositor".
Window find_output_window(Display* d) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XClassHint hint{};
        if (XGetClassHint(d, children[i], &hint) == 0) continue;
        XWindowAttributes a;
        if (std::string(hint.res_class) == "Weston Compositor" && XGetWindowAttributes(d, children[i], &a) != 0 &&
            a.map_state == IsViewable)
            found = children[i];
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// An Xcursor file of one fully transparent pixel, at every size a client asks for.
void write_invisible_cursor(const std::string& path) {
    const std::uint32_t image_type = 0xfffd0002, size = 24, header = 16, image_header = 36;
    // One line per group of fields in the file's layout.
    // clang-format off
    const std::uint32_t words[] = {
        0x72756358,  // "Xcur"
        header, 0x10000, 1,                        // version, one table entry
        image_type, size, header + 12,             // the image, right after the table
        image_header, image_type, size, 1, 1, 1,   // version 1, 1 x 1 pixels
        0, 0, 0,                                   // hot spot, delay
        0x00000000,                                // the pixel, transparent
    };
    // clang-format on
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(words), sizeof words);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The runtime folder is private to its user (0700), as XDG_RUNTIME_DIR must be.
Weston::Weston(XServer& server, int scale, bool log_protocol)
    : display_(server.display()), runtime_folder_("torvane-weston"), runtime_dir_(runtime_folder_.path().string()) {
    const std::string ini = runtime_dir_ + "/weston.ini";
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", background);
    std::ofstream(ini) << config_before_background << colour << config_after_background;
    // weston draws the pointer its clients give into its output, over the picture, and keeps
    // the last one as it enters a window until that window's client gives its own: every
    // client, its shell's included, gets an invisible one from a cursor theme of its own.
    const std::string cursors = runtime_dir_ + "/icons/" + cursor_theme + "/cursors";
    std::filesystem::create_directories(cursors);
    for (const char* name : {"left_ptr", "default"}) write_invisible_cursor(cursors + "/" + name);
    const std::string log = runtime_dir_ + "/" + log_name;
    const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log_fd < 0) throw std::runtime_error("cannot create weston's log file");

    SpawnOptions o;
    o.argv = {"weston",
              "--backend=x11-backend.so",
              "--use-pixman",
              "--config=" + ini,
              "--socket=" + socket_,
              "--width=" + std::to_string(output_width),
              "--height=" + std::to_string(output_height),
              "--scale=" + std::to_string(scale),
              "--idle-time=0"};
    if (log_protocol) o.argv.push_back("--logger-scopes=log,proto");
    o.env["DISPLAY"] = server.display_name();
    o.env["XDG_RUNTIME_DIR"] = runtime_dir_;
    o.env["WAYLAND_DISPLAY"] = std::nullopt;
    o.env["XCURSOR_PATH"] = runtime_dir_ + "/icons";  // passed on to its shell
    o.env["XCURSOR_THEME"] = cursor_theme;
    o.stdout_fd = log_fd;
    o.stderr_fd = log_fd;
    try {
        weston_ = std::make_unique<ChildProcess>(o);
    } catch (...) {
        close(log_fd);
        throw;
    }
    close(log_fd);
    Display* d = server.display();
    // Ready once it listens on its socket and its shell has drawn the background: before,
    // input into its window was seen lost.
    const bool up = wait_until(
        [&] {
            if (weston_->poll()) return true;
            if (!std::filesystem::exists(runtime_dir_ + "/" + socket_)) return false;
            if (window_ == 0) window_ = find_output_window(d);
            if (window_ == 0) return false;
            const std::optional<Image> corner = grab(d, window_, 0, 0, 1, 1);
            return corner && corner->at(0, 0) == background;
        },
        20s);
    if (!up || weston_->poll())
        throw std::runtime_error("weston did not come up on " + server.display_name() + ": " +
                                 read_all(log).substr(0, 400));
    connection_ = wl_display_connect((runtime_dir_ + "/" + socket_).c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to weston");
}

void Weston::settle() {
    for (int trip = 0; trip < 2; ++trip)
        if (wl_display_roundtrip(connection_) < 0) throw std::runtime_error("weston did not answer");
}

Weston::~Weston() {
    if (connection_ != nullptr) wl_display_disconnect(connection_);
    if (weston_) weston_->stop(5s);
}

void Weston::park_pointer() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    // From outside: entering the window tells weston where the pointer is, in full.
    move_pointer_to(display_, window_, 0, a.height);
    move_pointer_to(display_, window_, a.width - 1, a.height - 1);
}

Environment Weston::client_environment() const {
    return {{"WAYLAND_DISPLAY", socket_},
            {"XDG_RUNTIME_DIR", runtime_dir_},
            {"DISPLAY", std::nullopt},
            {"XCURSOR_PATH", runtime_dir_ + "/icons"},
            {"XCURSOR_THEME", cursor_theme}};
}

std::vector<std::string> Weston::requests(const std::string& request) const {
    // weston logs a request as "... rq xdg_toplevel@25.set_title(\"...\")".
    const std::size_t dot = request.find('.');
    const std::string interface = request.substr(0, dot) + "@", method = request.substr(dot) + "(";
    std::vector<std::string> found;
    std::istringstream log(read_all(runtime_dir_ + "/" + log_name));
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(" rq " + interface);
        if (at == std::string::npos) continue;
        const std::size_t open = line.find(method, at);
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        found.push_back(line.substr(open + method.size(), close - open - method.size()));
    }
    return found;
}

}  // namespace kit
