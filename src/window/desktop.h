#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Window;
namespace display_area {
struct PixelView;
struct Rect;
}  // namespace display_area

// What differs from one system to the next, behind the same few functions. Each system the
// program is built for has one file that defines them (desktop_linux.cpp, ...), and the build
// compiles only its own. Where a system has more than one window system and SDL picks one at
// run time (Linux: X11 or Wayland), each has a file of its own beside it (desktop_x11.cpp).
namespace desktop {

// One window system's ways with the main window.
struct WindowSystem {
    // The value of SDL_HINT_FRAMEBUFFER_ACCELERATION when the window surface is first taken;
    // nullptr leaves it to SDL.
    const char* framebuffer_acceleration;
    // Gives the still hidden window what the desktop knows the program by (its icon, its class
    // or app id). Returns the reason it failed, or nothing.
    std::string (*set_window_identity)(SDL_Window* window);
    // The whole-number display scale for the desktop's density (see display_scale.h), read once
    // from the still hidden window.
    int (*display_scale)(SDL_Window* window);
    // SDL_CreateWindow flags the window system needs besides the program's own.
    std::uint32_t window_flags = 0;
    // Where the program shares its thread with the window system (a web page), hands it its
    // turn, to draw and deliver input: at each event pump, and right after a new picture was
    // handed over (`new_picture`), which the turn then puts on screen; nullptr where it need not.
    void (*take_turn)(bool new_picture) = nullptr;
    // Where the window system copies the window's pixels to the screen only some time after
    // the program has handed them over, waits until it has copied the last drawing, which the
    // next one would overwrite; nullptr where the copy is made at once.
    void (*await_copy)() = nullptr;
    // Puts the window surface's pixels in `rect` on screen where SDL's own update does more
    // than the window system needs; nullptr leaves it to SDL.
    void (*present)(const display_area::PixelView& surface, const display_area::Rect& rect) = nullptr;
    // Where the room for the window can change while the program runs (a web page's viewport:
    // a phone turned, a window resized), the display scale that fits the room now, or 0 while
    // the room is as it was at the last call; nullptr where the scale is set once, at start-up.
    int (*scale_change)() = nullptr;
};

// Called once before SDL starts its video driver: whatever that driver reads as it starts.
void prepare_video();

// The window system of SDL's running video driver, by the driver's name.
const WindowSystem& window_system(std::string_view video_driver);

// Shows the one line that says why the program ends on a failure to whoever can see it.
void report_failure(std::string_view line);

}  // namespace desktop
