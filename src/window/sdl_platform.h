#pragma once

#include <string>

#include "window/display_area.h"
#include "window/event_routing.h"
#include "window/platform.h"

struct SDL_Window;

// The window system: the main window Form1 and its display area on SDL's window surface,
// and the routing of SDL's events to the form's handlers.
class SdlPlatform final : public Platform {
public:
    SdlPlatform() = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Connects to the display and creates the (still hidden) window. Returns an empty
    // string on success, otherwise the window system's reason.
    std::string open();

    // Shows the window and returns once it is on screen, which is when it becomes active;
    // events that come before are routed to `form` as usual.
    void show(Form1& form);

    void show_picture(const Picture& picture) override;
    void event_pump(Form1& form) override;
    [[noreturn]] void end_program() override;
    [[noreturn]] void fail(std::string_view what) override;

    SDL_Window* window() const { return window_; }

private:
    class FormSink;

    // Draws everything `scale` times as large from now on, in a window of that size.
    void set_scale(int scale);
    void redraw_window();
    display_area::PixelView pixels();
    // Puts what was drawn into `rect` of the window surface `view` on screen; `what` names it if
    // that fails.
    void update_window(const display_area::PixelView& view, const display_area::Rect& rect, const char* what);

    SDL_Window* window_ = nullptr;
    void (*take_turn_)(bool new_picture) = nullptr;  // the window system's, if it needs one
    void (*await_copy_)() = nullptr;                 // likewise
    void (*present_)(const display_area::PixelView&, const display_area::Rect&) = nullptr;  // likewise
    int (*scale_change_)() = nullptr;                                                       // likewise
    int scale_ = 1;                   // display scale, from the desktop's density (and a page's room)
    const Picture* shown_ = nullptr;  // repainted on exposure
    struct {
        const Picture* picture = nullptr;
        const std::uint32_t* pixels = nullptr;  // the surface's, when it was drawn there
    } in_surface_;                              // the picture last drawn into the window surface
    bool on_screen_ = false;
    EventRouter router_;
};
