#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/process.h"
#include "kit/scratch_folder.h"

struct wl_display;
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
    // Puts the pointer in the output's bottom-right pixel, where no window of the program's
    // size reaches its picture (weston draws its pointer there), and makes weston's pointer
    // agree with the X server's: weston follows the X pointer by relative motions, from a
    // position of its own, and learns where it is only when it enters the window. Needs room
    // below weston's window in the X server.
    void park_pointer();
    // Returns once weston has passed on the input the X server has taken so far: two round
    // trips of the kit's own Wayland connection, the second handled in a later turn of
    // weston's event loop than the one that found the input on its X connection.
    void settle();

    // What a Wayland client needs in its environment, with DISPLAY removed so that it cannot
    // fall back to the X server, and an invisible pointer.
    Environment client_environment() const;
    // The arguments of every `request` ("xdg_toplevel.set_title") clients made so far, in
    // order, as weston logs them; needs log_protocol.
    std::vector<std::string> requests(const std::string& request) const;

private:
    Display* display_;
    ScratchFolder runtime_folder_;
    std::string runtime_dir_;  // its path
    std::string socket_ = "wayland-torvane";
    std::unique_ptr<ChildProcess> weston_;
    Window window_ = 0;
    wl_display* connection_ = nullptr;
};

}  // namespace kit
