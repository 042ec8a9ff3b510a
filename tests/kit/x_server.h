#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "kit/process.h"

namespace kit {

enum class WindowManager { none, openbox, matchbox };
std::string name_of(WindowManager wm);

// A private Xvfb (and optionally a window manager in it) for one scenario, with the test's
// own connection to it. Throws std::runtime_error when something cannot be started.
class XServer {
public:
    // The screen's size unless another is asked for.
    static constexpr int screen_width = 1024;
    static constexpr int screen_height = 768;

    explicit XServer(WindowManager wm = WindowManager::none, int width = screen_width, int height = screen_height);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display_name() const { return name_; }
    // The test's connection; null once the server was killed.
    Display* display() const { return display_; }
    WindowManager window_manager() const { return wm_; }

    // Sets the desktop's Xft.dpi in the server's resource database (the root window's
    // RESOURCE_MANAGER), as desktops do for their scaling; programs started later read it.
    void set_desktop_dpi(int dpi);

    // Returns once the window manager has handled everything this connection sent so far,
    // input included. Openbox grabs every button press to focus the window it lands in and
    // only then hands it on, as late as its turn on the processor comes: a program under it
    // has had a click only after this. Nothing to wait for without a window manager; matchbox
    // offers no way to ask (no _NET_REQUEST_FRAME_EXTENTS), so it is not waited for either.
    // Throws std::runtime_error when the window manager does not answer within seconds.
    void settle();

    // Ends the server abruptly while clients are connected. The test's own connection is
    // closed first: Xlib would end this process on its loss.
    void kill_server(int signal);

private:
    std::string name_;
    int number_ = -1;
    WindowManager wm_;
    std::string log_path_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> wm_process_;
    Display* display_ = nullptr;
    Window settle_probe_ = 0;  // an unmapped window the window manager is asked about
};

}  // namespace kit
