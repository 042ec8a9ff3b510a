#include "window/sdl_platform.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "window/desktop.h"
#include "window/form1.h"
#include "window/sdl_failure.h"

namespace {

// Video drivers that show nothing to anybody: SDL falls back to them silently when no
// display is reachable, which would leave the program spinning unseen.
bool is_invisible_driver(std::string_view name) { return name == "offscreen" || name == "dummy"; }

// The layout the pictures are decoded to and the display area is drawn in.
bool has_pixel_layout(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == channels_of(0xFF0000) && f.Gmask == channels_of(0xFF00) &&
           f.Bmask == channels_of(0xFF);
}
constexpr const char* pixel_layout_name = pixel_layout == PixelLayout::xrgb ? "XRGB8888" : "XBGR8888";

// `name` and its value, for the reason no display could be opened.
std::string display_variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string(name) + " is not set" : std::string(name) + " is \"" + value + "\"";
}

constexpr const char* no_surface = "the window has no drawing surface";

}  // namespace

// Routed events go to the form's handlers; the window's own events stay with the platform.
class SdlPlatform::FormSink final : public EventSink {
public:
    FormSink(SdlPlatform& platform, Form1& form) : platform_(platform), form_(form) {}

    void key_press(std::int16_t code) override { form_.Picture1_KeyPress(code); }
    void mouse_move(std::int16_t button, std::int16_t shift, float x, float y) override {
        form_.Picture1_MouseMove(button, shift, x, y);
    }
    void click() override { form_.Picture1_Click(); }
    void double_click() override { form_.Picture1_DblClick(); }
    void shown() override {
        // What was drawn while the window was hidden is lost.
        if (!platform_.on_screen_) platform_.redraw_window();
        platform_.on_screen_ = true;
    }
    void repaint() override { platform_.redraw_window(); }
    // The program's logic has no way out but ESC and double click; the window system's
    // close button ends it the same way.
    void close_request() override { platform_.end_program(); }

private:
    SdlPlatform& platform_;
    Form1& form_;
};

std::string SdlPlatform::open() {
    desktop::prepare_video();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return sdl_failure("the video system did not start");
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && is_invisible_driver(driver) && (asked == nullptr || *asked == '\0'))
        return "no display could be opened (" + display_variable("DISPLAY") + ", " +
               display_variable("WAYLAND_DISPLAY") + ")";
    const desktop::WindowSystem& system = desktop::window_system(driver != nullptr ? driver : "");
    window_ = SDL_CreateWindow(Form1::caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               display_area::client_width, display_area::client_height,
                               SDL_WINDOW_HIDDEN | system.window_flags);
    if (window_ == nullptr) return sdl_failure("the window could not be created");
    if (std::string error = system.set_window_identity(window_); !error.empty()) return error;
    // The desktop's scaling is known only once there is a window to ask; it is still hidden.
    set_scale(system.display_scale(window_));
    take_turn_ = system.take_turn;
    await_copy_ = system.await_copy;
    present_ = system.present;
    scale_change_ = system.scale_change;
    // SDL reads this when it makes the window's surface, which is now.
    if (system.framebuffer_acceleration != nullptr)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, system.framebuffer_acceleration);
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return sdl_failure(no_surface);
    if (!has_pixel_layout(*surface->format))
        return std::string("the window's pixel format is ") + SDL_GetPixelFormatName(surface->format->format) +
               ", not " + pixel_layout_name;
    return {};
}

void SdlPlatform::show(Form1& form) {
    SDL_ShowWindow(window_);
    FormSink sink(*this, form);
    SDL_Event event;
    // The program's only window is active from its first showing on; waiting for the focus
    // would leave it still where a window manager does not hand the focus to new windows.
    while (!on_screen_) {
        if (SDL_WaitEvent(&event) == 0) fail(sdl_failure("waiting for the window to appear failed"));
        router_.route(event, SDL_GetModState(), sink);
    }
}

void SdlPlatform::set_scale(int scale) {
    if (scale != scale_) {
        SDL_SetWindowSize(window_, display_area::client_width * scale, display_area::client_height * scale);
        // SDL put the window in the middle of the screen at its first size; keep it there.
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    scale_ = scale;
    router_.set_scale(scale_);
}

display_area::PixelView SdlPlatform::pixels() {
    // Drawing over pixels the window system has not copied yet would show the next picture
    // in place of the last one, or parts of both.
    if (await_copy_ != nullptr) await_copy_();
    // A window manager may resize the window at any moment, which discards the surface
    // (even before SIZE_CHANGED is read); fetching it is free while it is still valid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) fail(sdl_failure(no_surface));
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

void SdlPlatform::update_window(const display_area::PixelView& view, const display_area::Rect& r, const char* what) {
    if (present_ != nullptr) {
        present_(view, r);
        return;
    }
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) fail(sdl_failure(what));
}

void SdlPlatform::redraw_window() {
    const display_area::PixelView view = pixels();
    display_area::draw_chrome(view, scale_);
    if (shown_ != nullptr) display_area::draw_picture(view, *shown_, scale_);
    in_surface_ = {shown_, view.pixels};
    update_window(view, {0, 0, view.width, view.height}, "the window could not be redrawn");
}

void SdlPlatform::show_picture(const Picture& picture) {
    shown_ = &picture;
    const display_area::PixelView view = pixels();
    // A still picture is in the surface already: it is only handed over again. A new surface
    // (after a resize) has new pixels.
    const bool new_picture = in_surface_.picture != &picture || in_surface_.pixels != view.pixels;
    if (new_picture) {
        display_area::draw_picture(view, picture, scale_);
        in_surface_ = {&picture, view.pixels};
    } else if (take_turn_ != nullptr) {
        // A page's canvas keeps showing what it was last given; giving it the same again only
        // kept the browser's compositor busy while the user's input waited (Firefox, beside other work).
        return;
    }
    update_window(view, display_area::picture_rect(view, scale_), "the picture could not be shown");
    // Where the window system draws only in its turn, a new picture gets one at once: it is then
    // on screen while the program waits, for its whole pass, not from the next event pump on.
    if (take_turn_ != nullptr) take_turn_(true);
}

void SdlPlatform::event_pump(Form1& form) {
    if (take_turn_ != nullptr) take_turn_(false);
    if (scale_change_ != nullptr) {
        // The resized window has a new surface, which the new scale fills.
        if (const int scale = scale_change_(); scale != 0 && scale != scale_) {
            set_scale(scale);
            redraw_window();
        }
    }
    FormSink sink(*this, form);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) router_.route(event, SDL_GetModState(), sink);
}

void SdlPlatform::end_program() { std::_Exit(0); }

void SdlPlatform::fail(std::string_view what) {
    std::string line = "torvane: ";
    // Every caller names what failed; this only keeps a slip from printing a bare prefix.
    line += what.empty() ? std::string_view("failed without a reason") : what;
    desktop::report_failure(line);
    std::_Exit(1);
}
