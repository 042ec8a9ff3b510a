#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "harness/process.h"

namespace e2e {

enum class WindowManager { none, openbox, matchbox };
std::string name_of(WindowManager wm);

// A private Xvfb (and optionally a window manager in it) for one scenario, with the test's
// own connection to it. Throws std::runtime_error when something cannot be started.
class XServer {
public:
    static constexpr int screen_width = 1024;
    static constexpr int screen_height = 768;

    explicit XServer(WindowManager wm = WindowManager::none);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display_name() const { return name_; }
    // The test's connection; null once the server was killed.
    Display* display() const { return display_; }
    WindowManager window_manager() const { return wm_; }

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
};

}  // namespace e2e
