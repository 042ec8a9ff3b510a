#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "harness/process.h"

namespace e2e {

// The program under test, started with the given DISPLAY (nullopt: none set at all).
class Program {
public:
    explicit Program(const std::optional<std::string>& display);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return process_->pid(); }
    bool running() { return !process_->poll(); }

    // Its top-level window once it is mapped and viewable, found by its _NET_WM_PID.
    std::optional<Window> wait_for_window(Display* display, std::chrono::steady_clock::duration timeout);
    std::optional<ExitStatus> wait_for_exit(std::chrono::steady_clock::duration timeout);
    // Everything it wrote to standard error so far.
    const std::string& error_output();

private:
    int stderr_read_ = -1;
    std::unique_ptr<ChildProcess> process_;
    std::string error_output_;
};

}  // namespace e2e
