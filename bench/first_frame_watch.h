#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/program.h"
#include "kit/x_server.h"

// A start of a program with a window, watched from outside until its first frame is on
// screen: the visible part of one of the 24 pictures at the inner area of its window.
struct FirstFrame {
    std::unique_ptr<kit::Program> program;  // still running: it ends when this goes
    std::int64_t started_ns = 0;            // just before the program was started
    std::int64_t seen_ns = 0;               // the look that first showed the picture on screen
    int picture = -1;                       // the holder whose picture was seen first
};

// Starts `path` in `server` (with `preload` as LD_PRELOAD unless empty) and returns once its
// first frame is on screen; throws std::runtime_error after 10 s without it.
FirstFrame watch_first_frame(kit::XServer& server, const std::string& path, const std::string& preload = {});
// The same for the program that `command` starts with `env` (a Windows program under Wine).
FirstFrame watch_first_frame(kit::XServer& server, const std::vector<std::string>& command,
                             const kit::Environment& env);
