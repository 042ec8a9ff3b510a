#include "kit/x_server.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/wait.h"

namespace kit {

namespace {

// Errors such as a window that vanished while being looked at are expected while a program
// starts and ends; Xlib's default handler would end the test for them.
int ignore_error(Display*, XErrorEvent*) { return 0; }

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the display number Xvfb writes to its -displayfd once it accepts connections.
int read_display_number(int fd, Clock::duration timeout) {
    std::string text;
    const Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return -1;  // Xvfb gave up
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
    }
    return -1;
}

bool supports(Display* d, const char* what) {
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(d, what, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data != nullptr) XFree(data);
    return found;
}

bool window_manager_announced(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

// Whether the window manager maps windows yet: it announces itself before its event loop
// runs, and a window mapped in between can stay unmapped for good (seen with openbox).
bool window_manager_maps(Display* d) {
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(d, probe);
    XSync(d, False);
    const bool mapped = wait_until(
        [&] {
            XWindowAttributes a;
            return XGetWindowAttributes(d, probe, &a) != 0 && a.map_state == IsViewable;
        },
        1s);
    XDestroyWindow(d, probe);
    XSync(d, False);
    return mapped;
}

}  // namespace

std::string name_of(WindowManager wm) {
    switch (wm) {
        case WindowManager::none: return "NoWindowManager";
        case WindowManager::openbox: return "Openbox";
        case WindowManager::matchbox: return "Matchbox";
    }
    return "?";
}

XServer::XServer(WindowManager wm, int width, int height) : wm_(wm) {
    XSetErrorHandler(ignore_error);

    std::string log_template = (std::filesystem::temp_directory_path() / "torvane-xvfb-XXXXXX").string();
    const int log_fd = mkstemp(log_template.data());
    if (log_fd < 0) throw std::runtime_error("cannot create Xvfb's log file");
    log_path_ = log_template;

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    SpawnOptions xvfb;
    xvfb.argv = {"Xvfb",      "-displayfd", "3",
                 "-nolisten", "tcp",        "-noreset",
                 "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24"};
    xvfb.stdout_fd = log_fd;
    xvfb.stderr_fd = log_fd;
    xvfb.fd3 = ready[1];
    try {
        xvfb_ = std::make_unique<ChildProcess>(xvfb);
    } catch (...) {
        close(ready[0]);
        close(ready[1]);
        close(log_fd);
        throw;
    }
    close(ready[1]);
    close(log_fd);
    number_ = read_display_number(ready[0], 20s);
    close(ready[0]);
    if (number_ < 0) {
        const std::string log = read_all(log_path_);
        throw std::runtime_error("Xvfb did not come up: " + log.substr(0, 300));
    }
    name_ = ":";
    name_ += std::to_string(number_);  // not ":" + ...: g++ 12 warns falsely (-Wrestrict) on that
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to the Xvfb on " + name_);

    if (wm == WindowManager::none) return;
    SpawnOptions manager;
    manager.argv = wm == WindowManager::openbox ? std::vector<std::string>{"openbox", "--sm-disable"}
                                                : std::vector<std::string>{"matchbox-window-manager"};
    manager.env["DISPLAY"] = name_;
    wm_process_ = std::make_unique<ChildProcess>(manager);
    // Both announce themselves on the root window once they manage it.
    const bool managing = wait_until(
        [&] { return wm_process_->poll() || (window_manager_announced(display_) && window_manager_maps(display_)); },
        20s);
    if (!managing || wm_process_->poll()) throw std::runtime_error(name_of(wm) + " did not start on " + name_);

    // A round trip through the window manager: it answers a request for a window's frame
    // extents, even for a window it does not manage, by setting them on that window.
    if (supports(display_, "_NET_REQUEST_FRAME_EXTENTS")) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        settle_probe_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWEventMask, &attributes);
        XSync(display_, False);
    }
}

void XServer::set_desktop_dpi(int dpi) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    // The server started with -noreset, so the property outlives this connection's requests.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(display_, False);
}

void XServer::settle() {
    if (settle_probe_ == 0 || display_ == nullptr) return;
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = settle_probe_;
    request.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display_);
    // The window manager reads its events in order: by the time it answers, it has passed on
    // the input it grabbed before this request.
    const bool answered = wait_until(
        [&] {
            XEvent e;
            while (XCheckTypedWindowEvent(display_, settle_probe_, PropertyNotify, &e))
                if (e.xproperty.atom == extents) return true;
            return false;
        },
        10s);
    if (!answered) throw std::runtime_error(name_of(wm_) + " did not answer within 10 s");
}

XServer::~XServer() {
    if (settle_probe_ != 0 && display_ != nullptr) XDestroyWindow(display_, settle_probe_);
    if (wm_process_) wm_process_->stop(2s);
    if (display_ != nullptr) XCloseDisplay(display_);
    if (xvfb_) xvfb_->stop(5s);
    if (!log_path_.empty()) std::remove(log_path_.c_str());
}

void XServer::kill_server(int signal) {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    xvfb_->send_signal(signal);
    xvfb_->wait_for(10s);
    // A killed Xvfb leaves its lock and socket behind. Clear them only while the lock still
    // names that server: another may already have taken the number over.
    const std::string lock = "/tmp/.X" + std::to_string(number_) + "-lock";
    if (std::atoi(read_all(lock).c_str()) == xvfb_->pid()) {
        std::remove(("/tmp/.X11-unix/X" + std::to_string(number_)).c_str());
        std::remove(lock.c_str());
    }
}

}  // namespace kit
