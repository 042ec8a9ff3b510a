#include "first_frame_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "measure.h"

namespace {
constexpr int picture_width = 512;
constexpr int shown_width = 508, shown_height = 382, origin = 2;

// The watched window can vanish under a request (its program died): note it, don't exit.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

pid_t window_pid(Display* d, Window w) {
    const Atom net_wm_pid = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(d, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr) XFree(data);
    return pid;
}
}  // namespace

FirstFrameWatch::FirstFrameWatch(const Holders& pictures) : pictures_(pictures) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
    XSetErrorHandler(ignore_x_error);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

FirstFrameWatch::~FirstFrameWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void FirstFrameWatch::park_pointer() {
    const Screen* s = DefaultScreenOfDisplay(display_);
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, s->width - 1, s->height - 1);
    XSync(display_, False);
}

std::uint32_t FirstFrameWatch::showing(unsigned long window, int first_row, int rows, std::uint32_t candidates) {
    XImage* image = XGetImage(display_, window, origin, origin + first_row, shown_width, rows, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    if (image->bits_per_pixel != 32) candidates = 0;
    for (int i = 0; i < frame_count; ++i) {
        const std::uint32_t bit = 1u << i;
        for (int y = 0; (candidates & bit) != 0 && y < rows; ++y)
            for (int x = 0; x < shown_width; ++x)
                if ((XGetPixel(image, x, y) & 0xFFFFFF) !=
                    (pictures_[i].pixels[(first_row + y) * picture_width + x] & 0xFFFFFF)) {
                    candidates &= ~bit;
                    break;
                }
    }
    XDestroyImage(image);
    return candidates;
}

FirstFrameWatch::Launch FirstFrameWatch::launch(const std::string& path, const std::string& preload) {
    // Forget the windows of earlier runs.
    XSync(display_, True);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    Launch l;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    std::vector<char*> env;
    const std::string preload_setting = "LD_PRELOAD=" + preload;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
    if (!preload.empty()) env.push_back(const_cast<char*>(preload_setting.c_str()));
    env.push_back(nullptr);
    // posix_spawn shares the address space until the exec, so the start costs the same
    // whatever this process holds; a fork would copy its page tables first.
    l.exec_ns = bench::now_ns();
    const int error = posix_spawn(&l.pid, path.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    l.stdout_fd = out[0];
    if (error != 0) throw std::runtime_error(path + ": cannot start it");

    const std::int64_t deadline = l.exec_ns + 10'000'000'000;
    // Sleep on the connection until the program's window is mapped: no polling meanwhile,
    // so the watch takes no processor time from the start-up it measures.
    Window window = None;
    while (window == None) {
        while (window == None && XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == MapNotify && window_pid(display_, e.xmap.window) == l.pid) window = e.xmap.window;
        }
        if (window != None) break;
        if (bench::now_ns() > deadline) {
            finish(l);
            throw std::runtime_error(path + ": no window within 10 s");
        }
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        poll(&p, 1, 50);
    }
    // Then probe three rows, top, middle and bottom; one server request draws the whole
    // picture, so these show it as soon as it is there.
    constexpr std::uint32_t all = (1u << frame_count) - 1;
    for (;;) {
        std::uint32_t seen = showing(window, 0, 1, all);
        if (seen != 0) seen = showing(window, shown_height / 2, 1, seen);
        if (seen != 0) seen = showing(window, shown_height - 1, 1, seen);
        if (seen != 0) {
            l.seen_ns = bench::now_ns();
            l.picture = __builtin_ctz(seen);
            break;
        }
        if (bench::now_ns() > deadline) {
            finish(l);
            throw std::runtime_error(path + ": its first picture did not appear within 10 s");
        }
        usleep(100);
    }
    l.exact = showing(window, 0, shown_height, all) != 0;
    return l;
}

void FirstFrameWatch::finish(Launch& l) {
    if (l.pid > 0) {
        kill(l.pid, SIGKILL);
        waitpid(l.pid, nullptr, 0);
        l.pid = -1;
    }
    if (l.stdout_fd >= 0) {
        close(l.stdout_fd);
        l.stdout_fd = -1;
    }
}
