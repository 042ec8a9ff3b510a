#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "frames/picture.h"

struct _XDisplay;

// Starts a program and watches the X server, from outside, for its first frame: the
// 508 x 382 top-left of one of the pictures at (2, 2) of the program's window.
class FirstFrameWatch {
public:
    // `pictures` are the frames as the program blits them. Any of them counts: the viewer
    // shows Image1 only while it fills its table, well under a millisecond, and Image2
    // right after, so a probe that misses the one sees the other.
    explicit FirstFrameWatch(const Holders& pictures);
    ~FirstFrameWatch();
    FirstFrameWatch(const FirstFrameWatch&) = delete;
    FirstFrameWatch& operator=(const FirstFrameWatch&) = delete;

    struct Launch {
        pid_t pid = -1;
        std::int64_t exec_ns = 0;   // just before the program was started
        std::int64_t seen_ns = 0;   // the reply that first showed the picture on screen
        int stdout_fd = -1;         // the program's standard output, read end
        int picture = -1;           // the holder whose picture was seen first
        bool exact = false;         // the whole 508 x 382 block matched, not only the probes
    };

    // Runs `path` (with `preload` as LD_PRELOAD unless empty) and returns once its first
    // frame is on screen; throws on a timeout. The program keeps running: end it with finish().
    Launch launch(const std::string& path, const std::string& preload = {});

    // Kills and reaps a launched program.
    static void finish(Launch& launch);

    // Moves the pointer to the bottom-right corner, away from every window: a motion over
    // the viewer's window would change its speed.
    void park_pointer();

private:
    // Which picture the window's rows [first_row, first_row + rows) show: a holder index
    // among `candidates` (a bit set), as a bit set.
    std::uint32_t showing(unsigned long window, int first_row, int rows, std::uint32_t candidates);

    _XDisplay* display_ = nullptr;
    const Holders& pictures_;
};
