#pragma once

#include <string>

#include "window/display_area.h"
#include "window/platform.h"

struct SDL_Window;
union SDL_Event;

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

    // Shows the window and runs the form: waits for the window's first showing, which
    // activates it, and from then on Form_Activate runs for good.
    [[noreturn]] void run(Form1& form);

    void show_picture(const Picture& picture) override;
    void event_pump(Form1& form) override;
    [[noreturn]] void end_program() override;
    [[noreturn]] void fail(std::string_view what) override;

private:
    void dispatch(const SDL_Event& event, Form1& form);
    void redraw_window();
    display_area::PixelView pixels();

    SDL_Window* window_ = nullptr;
    const Picture* shown_ = nullptr;  // repainted on exposure
    bool activated_ = false;
    bool press_on_area_ = false;  // the left button went down on the display area
};
