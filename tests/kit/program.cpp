#include "kit/program.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include "kit/wait.h"

namespace kit {

namespace {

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

// Takes the reports of changes among the root's children off the queue; true if there were any.
bool drain_root_changes(Display* d) {
    bool any = false;
    XEvent ignored;
    while (XCheckWindowEvent(d, DefaultRootWindow(d), SubstructureNotifyMask, &ignored)) any = true;
    return any;
}

int open_capture(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
    return ends[0];
}

}  // namespace

Program::Program(const std::string& path, const std::optional<std::string>& display, Environment env)
    : Program(std::vector<std::string>{path}, display, std::move(env)) {}

Program::Program(std::vector<std::string> argv, const std::optional<std::string>& display, Environment env) {
    int out[2], err[2];
    output_.read_end = open_capture(out);
    error_output_.read_end = open_capture(err);
    SpawnOptions o;
    o.argv = std::move(argv);
    o.env = std::move(env);
    o.env["DISPLAY"] = display;
    o.stdout_fd = out[1];
    o.stderr_fd = err[1];
    try {
        process_ = std::make_unique<ChildProcess>(o);
    } catch (...) {
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        throw;
    }
    close(out[1]);
    close(err[1]);
}

Program::~Program() {
    process_.reset();
    close(output_.read_end);
    close(error_output_.read_end);
}

std::optional<Window> Program::wait_for_window(Display* d, std::chrono::steady_clock::duration timeout) {
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(d);
    // Woken by changes among the root's children (a window or its frame mapped) rather than
    // polling, so a start-up timed meanwhile has the processor to itself.
    XWindowAttributes before;
    XGetWindowAttributes(d, root, &before);
    XSelectInput(d, root, before.your_event_mask | SubstructureNotifyMask);
    std::optional<Window> found;
    const Clock::time_point end = Clock::now() + timeout;
    XSync(d, False);
    drain_root_changes(d);
    for (;;) {
        found = find_window_of(d, root, static_cast<unsigned long>(pid()), pid_atom);
        if (found || !running() || Clock::now() >= end) break;
        if (drain_root_changes(d)) continue;  // something changed during the search
        // Sleep until the server says more. A window mapped inside a window manager's frame
        // is reported to the frame, not the root: look again soon anyway.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 5);
        drain_root_changes(d);
    }
    XSelectInput(d, root, before.your_event_mask);
    XSync(d, False);
    drain_root_changes(d);
    return found;
}

std::optional<ExitStatus> Program::wait_for_exit(std::chrono::steady_clock::duration timeout) {
    return process_->wait_for(timeout);
}

const std::string& Program::drain(Capture& c) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(c.read_end, buffer, sizeof buffer);
        if (got <= 0) break;
        c.text.append(buffer, static_cast<std::size_t>(got));
    }
    return c.text;
}

const std::string& Program::output() { return drain(output_); }
const std::string& Program::error_output() { return drain(error_output_); }

}  // namespace kit
