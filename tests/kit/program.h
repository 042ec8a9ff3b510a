#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/process.h"

namespace kit {

// A program with a window (the viewer, or another program drawing the same pictures) started
// with the given DISPLAY (nullopt: none set at all) and environment changes. What it writes
// is kept; it is killed and reaped when this goes away.
class Program {
public:
    Program(const std::string& path, const std::optional<std::string>& display, Environment env = {})
        : Program(std::vector<std::string>{path}, display, std::move(env)) {}
    // The same, started as the command `argv` (a launcher and the program it starts, for instance).
    Program(std::vector<std::string> argv, const std::optional<std::string>& display, Environment env = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return process_->pid(); }
    std::chrono::steady_clock::time_point started() const { return process_->started(); }
    bool running() { return !process_->poll(); }

    // Its top-level window once it is mapped and viewable, found by its _NET_WM_PID; nullopt
    // after `timeout` or once the program has ended.
    std::optional<Window> wait_for_window(Display* display, std::chrono::steady_clock::duration timeout);
    std::optional<ExitStatus> wait_for_exit(std::chrono::steady_clock::duration timeout);
    // Asks it to end (SIGTERM), as a desktop does at log-out, and kills it after `grace`.
    void stop(std::chrono::steady_clock::duration grace) { process_->stop(grace); }
    // Everything it wrote to standard output / standard error so far.
    const std::string& output();
    const std::string& error_output();

private:
    struct Capture {
        int read_end = -1;
        std::string text;
    };
    static const std::string& drain(Capture& capture);

    Capture output_, error_output_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace kit
