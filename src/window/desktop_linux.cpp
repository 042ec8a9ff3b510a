#include <cstdio>

#include "window/desktop.h"

// Linux: X11 or Wayland, whichever SDL's video driver speaks. SDL picks the driver at run time,
// so one program carries both and the choice is made here, by the driver's name.
namespace desktop {

extern const WindowSystem x11, wayland;
void prepare_wayland_video();

// SDL picks its driver only as it starts: prepare the Wayland one in case.
void prepare_video() { prepare_wayland_video(); }

// Every other driver (SDL's dummy and offscreen ones among them) takes the X11 path, as before.
const WindowSystem& window_system(std::string_view video_driver) { return video_driver == "wayland" ? wayland : x11; }

void report_failure(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace desktop
