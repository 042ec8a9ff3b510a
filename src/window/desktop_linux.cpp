#include <cstdio>

#include "window/desktop.h"

// Linux: X11 or Wayland, whichever SDL's video driver speaks.
namespace desktop {

extern const WindowSystem x11;

void prepare_video() {}

const WindowSystem& window_system(std::string_view) { return x11; }

void report_failure(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace desktop
