#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frames/picture.h"

struct SDL_Window;
class SdlPlatform;
class Form1;

// Runs of the viewer's own animation loop (Form1 on the real SdlPlatform), stopped after a
// given number of passes, and of the bare blit-and-update loop it is measured against.
namespace loops {

struct Setting {
    float x = 0, y = 0;  // the pointer motion that sets the speed: k = x * 20 * y
    int warmup = 10;     // passes left out at the start
    int passes = 1000;   // passes measured
    bool count_allocations = false;
};

struct Result {
    double seconds = 0;
    std::int64_t news = 0, mallocs = 0;
    double passes_per_second(int passes) const { return passes / seconds; }
};

// The viewer: one window and one form for the whole benchmark; each run activates the form
// again, which fills the table and enters the loop, and leaves it after the passes.
class Viewer {
public:
    explicit Viewer(const Holders& images);
    ~Viewer();
    Result run(const Setting& setting);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;  // one window and one form: not to be copied
};

// The floor of one pass: the same 508 x 382 blit of the same 12 pictures and the same
// window-surface update, in a window of its own, then `spin_counts` counts of Delay's busy
// wait (none for the floor of a pass at k = 0), and nothing else. At a display scale above 1
// the window and the blit are that much larger, copied from pictures enlarged beforehand.
class BareLoop {
public:
    explicit BareLoop(const Holders& images, int scale = 1);
    Result run(int warmup, int passes, std::int64_t spin_counts = 0, bool count_allocations = false);

private:
    int scale_;
    std::vector<std::vector<std::uint32_t>> pictures_;  // the 12 of lift setting 0, as drawn
    SDL_Window* window_ = nullptr;
};

}  // namespace loops
