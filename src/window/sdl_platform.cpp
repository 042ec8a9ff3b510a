#include "window/sdl_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "window/form1.h"
#include "window/window_identity.h"

namespace {

constexpr const char* caption =
    "Torvane            SpaceBar:NextLift            + - / * mouse           ESC to Quit";

// Video drivers that show nothing to anybody: SDL falls back to them silently when no
// display is reachable, which would leave the program spinning unseen.
bool is_invisible_driver(std::string_view name) { return name == "offscreen" || name == "dummy"; }

// Button state and shift state as the handlers take them: 1 left, 2 right, 4 middle;
// 1 shift, 2 ctrl, 4 alt.
std::int16_t buttons(std::uint32_t sdl_state) {
    return static_cast<std::int16_t>(((sdl_state & SDL_BUTTON_LMASK) ? 1 : 0) |
                                     ((sdl_state & SDL_BUTTON_RMASK) ? 2 : 0) |
                                     ((sdl_state & SDL_BUTTON_MMASK) ? 4 : 0));
}

std::int16_t shift_state() {
    const SDL_Keymod mod = SDL_GetModState();
    return static_cast<std::int16_t>(((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) |
                                     ((mod & KMOD_ALT) ? 4 : 0));
}

// Next code point of UTF-8 text, advancing `p`; malformed bytes come out as U+FFFD.
char32_t next_code_point(const unsigned char*& p) {
    const unsigned char lead = *p++;
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

}  // namespace

std::string SdlPlatform::open() {
    // The window surface's default path goes through software OpenGL: far slower
    // updates and tens of MiB more memory for a plain blit.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && is_invisible_driver(driver) && (asked == nullptr || *asked == '\0')) {
        const char* display = std::getenv("DISPLAY");
        std::string reason = "no display could be opened (DISPLAY is ";
        if (display == nullptr) {
            reason += "not set)";
        } else {
            reason.append("\"").append(display).append("\")");
        }
        return reason;
    }
    window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               display_area::client_width, display_area::client_height, SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return SDL_GetError();
    if (std::string error = set_window_identity(window_); !error.empty()) return error;
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return SDL_GetError();
    if (surface->format->BytesPerPixel != 4) return "the window's pixel format is not 32 bits";
    return {};
}

void SdlPlatform::run(Form1& form) {
    SDL_ShowWindow(window_);
    SDL_Event event;
    for (;;) {
        if (SDL_WaitEvent(&event) == 0) fail(SDL_GetError());
        dispatch(event, form);
    }
}

display_area::PixelView SdlPlatform::pixels() {
    // A window manager may resize the window at any moment, which discards the surface
    // (even before SIZE_CHANGED is read); fetching it is free while it is still valid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) fail(SDL_GetError());
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
}

void SdlPlatform::redraw_window() {
    const display_area::PixelView view = pixels();
    display_area::draw_chrome(view);
    if (shown_ != nullptr) display_area::draw_picture(view, *shown_);
    if (SDL_UpdateWindowSurface(window_) != 0) fail(SDL_GetError());
}

void SdlPlatform::show_picture(const Picture& picture) {
    shown_ = &picture;
    const display_area::Rect r = display_area::draw_picture(pixels(), picture);
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) fail(SDL_GetError());
}

void SdlPlatform::event_pump(Form1& form) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) dispatch(event, form);
}

void SdlPlatform::dispatch(const SDL_Event& e, Form1& form) {
    switch (e.type) {
        case SDL_QUIT: end_program();  // the window system's close request
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                    // The program's only window is active from its first showing on;
                    // waiting for the focus would leave it still where a window manager
                    // does not hand the focus to new windows.
                    if (!activated_) {
                        activated_ = true;
                        redraw_window();  // what was drawn while the window was hidden is lost
                        form.Form_Activate();
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:  // a window manager may enlarge it anyway
                case SDL_WINDOWEVENT_EXPOSED: redraw_window(); break;
                case SDL_WINDOWEVENT_CLOSE: end_program();
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // ESC types no text, so it is the one key taken from the key itself.
            if (e.key.keysym.sym == SDLK_ESCAPE) form.Picture1_KeyPress(27);
            break;
        case SDL_TEXTINPUT: {
            // Each typed character arrives once here, main keyboard and keypad alike.
            const auto* p = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*p != 0) {
                const char32_t cp = next_code_point(p);
                if (cp <= 0xFFFF) form.Picture1_KeyPress(static_cast<std::int16_t>(cp));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // While a button is held, motion is reported beyond the inner area and the window.
            if (e.motion.state != 0 || display_area::over_inner_area(e.motion.x, e.motion.y)) {
                const display_area::UserPoint u = display_area::to_user_units(e.motion.x, e.motion.y);
                form.Picture1_MouseMove(buttons(e.motion.state), shift_state(), u.x, u.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            press_on_area_ = display_area::on_display_area(e.button.x, e.button.y);
            // The second press of a double click: its first press and release were a click.
            if (e.button.clicks >= 2 && press_on_area_) form.Picture1_DblClick();
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (e.button.clicks == 1 && press_on_area_ && display_area::on_display_area(e.button.x, e.button.y))
                form.Picture1_Click();
            press_on_area_ = false;
            break;
        default: break;
    }
}

void SdlPlatform::end_program() { std::_Exit(0); }

void SdlPlatform::fail(std::string_view what) {
    std::fprintf(stderr, "torvane: %.*s\n", static_cast<int>(what.size()), what.data());
    std::_Exit(1);
}
