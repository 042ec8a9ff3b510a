/*
 * Starts the program under test as a child process with a chosen DISPLAY and its standard error in
 * a non-blocking pipe, then finds its X window by walking the window tree for a viewable window
 * whose _NET_WM_PID matches the child's pid. wait_for_window repeats that search until it succeeds
 * or the child ends, and error_output appends whatever the pipe holds at each call.
 */
#include "harness/program.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "harness/wait.h"

namespace e2e {

namespace {

// Only a single 32-bit CARDINAL counts; Xlib returns 32-bit items as unsigned long, hence the
// cast.
std::optional<unsigned long> window_pid(Display* d, Window w, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> pid;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        count == 1 && format == 32)
        pid = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr) XFree(data);
    return pid;
}

// Depth-first through the whole tree: a window manager puts the program's window in a frame.
std::optional<Window> find_window_of(Display* d, Window w, unsigned long pid, Atom pid_atom) {
    // An unmapped window with the pid is skipped, and the search still goes on into its children.
    if (window_pid(d, w, pid_atom) == pid) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = find_window_of(d, children[i], pid, pid_atom);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

Program::Program(const std::optional<std::string>& display) {
    int ends[2];
    // O_NONBLOCK lets error_output drain the pipe without hanging while the child is still
    // running.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    stderr_read_ = ends[0];
    SpawnOptions o;
    o.argv = {TORVANE_PROGRAM};
    o.env["DISPLAY"] = display;
    o.stderr_fd = ends[1];
    try {
        process_ = std::make_unique<ChildProcess>(o);
    } catch (...) {
        close(ends[0]);
        close(ends[1]);
        throw;
    }
    // With the parent's write end closed, reads see end of file once the child has exited.
    close(ends[1]);
}

Program::~Program() {
    process_.reset();
    close(stderr_read_);
}

std::optional<Window> Program::wait_for_window(Display* d, std::chrono::steady_clock::duration timeout) {
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    std::optional<Window> found;
    wait_until(
        [&] {
            found = find_window_of(d, DefaultRootWindow(d), static_cast<unsigned long>(pid()), pid_atom);
            // Stopping when the child ends keeps a crash from costing the whole timeout.
            return found.has_value() || !running();
        },
        timeout);
    return found;
}

std::optional<ExitStatus> Program::wait_for_exit(std::chrono::steady_clock::duration timeout) {
    return process_->wait_for(timeout);
}

const std::string& Program::error_output() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(stderr_read_, buffer, sizeof buffer);
        // 0 is end of file and -1 (EAGAIN) means nothing more for now; either ends this drain and
        // keeps what was read.
        if (got <= 0) break;
        error_output_.append(buffer, static_cast<std::size_t>(got));
    }
    return error_output_;
}

}  // namespace e2e
