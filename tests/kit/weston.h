#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/process.h"
#include "kit/x_server.h"

namespace kit {

// A Wayland desktop inside the kit's X server: weston with its X11 backend and pixman
// renderer, its output one X window. Its seat takes the X server's input, so XTest reaches
// its clients, and its window is captured like any other. (weston's headless backend has no
// seat, and SDL 2.26 crashes in SDL_Init against it.) Throws std::runtime_error when weston
// does not come up.
class Weston {
public:
    // The output's size in logical pixels; its X window is `scale` times as large.
    static constexpr int output_width = 1024;
    static constexpr int output_height = 640;

    // `log_protocol`: weston logs every Wayland request and event, for requests().
    Weston(XServer& server, int scale, bool log_protocol = false);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // weston's output window in the X server.
    Window window() const { return window_; }
    // What a Wayland client needs in its environment, with DISPLAY removed so that it cannot
    // fall back to the X server.
    Environment client_environment() const;
    // The arguments of every `request` ("xdg_toplevel.set_title") clients made so far, in
    // order, as weston logs them; needs log_protocol.
    std::vector<std::string> requests(const std::string& request) const;

private:
    std::string runtime_dir_;
    std::string socket_ = "wayland-torvane";
    std::unique_ptr<ChildProcess> weston_;
    Window window_ = 0;
};

}  // namespace kit
