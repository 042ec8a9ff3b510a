#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "kit/screen.h"

namespace kit {

// One look at the window.
struct Sample {
    int frame;  // picture index 0 ... 23, no_picture or window_gone
    int draws;  // how often the program drew over the whole frame area since the look before
    // When no picture: the two pictures the window showed at once, if so (see Mix).
    std::optional<Mix> mix = std::nullopt;
};

// Who paints the window a FrameWatch looks at, which tells which of its repaints are the
// program's drawings.
enum class Painter {
    program,     // the program's own window, or a browser drawing a page
    compositor,  // a Wayland compositor's output window, with the program's surface in it
};

// Watches the frame area of a window. Looking is cheap (shared memory), and the DAMAGE
// extension counts every drawing in between, so a look tells how many pictures were shown
// since the last one even when this process was not scheduled for a while.
class FrameWatch {
public:
    // `scale`: the program draws at that display scale, each picture pixel a scale x scale
    // block; a look then sees a picture only where every block is exact.
    // `origin`: where the client area lies in the window (a page's canvas in a browser's
    // window, the program's surface in a Wayland compositor's output).
    FrameWatch(Display* display, Window window, int scale = 1, Origin origin = {}, Painter painter = Painter::program);
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    Sample look();
    // Sleeps until the program draws into the window (something the last look did not see
    // yet) or `deadline` passes; true if it drew.
    bool await_draw(std::chrono::steady_clock::time_point deadline);

private:
    void release_shm();
    bool read_frame_area();
    // What the frame area shows now; draws not counted.
    Sample read_sample();
    int count_draws(unsigned long look_request);

    Display* display_;
    Window window_;
    int scale_;
    Origin origin_;  // the client area's corner in the window
    Painter painter_;
    int left_, top_;  // the frame area's corner in the window
    Damage damage_ = 0;
    int damage_event_base_ = 0;
    XShmSegmentInfo shm_{};
    XImage* shm_image_ = nullptr;  // null: reading through XGetImage instead
    bool attached_ = false;
    std::vector<std::uint32_t> pixels_;  // the frame area at scale 1
    std::vector<std::uint32_t> blocks_;  // the frame area as drawn, at a larger scale
    int last_frame_ = -1;
};

}  // namespace kit
