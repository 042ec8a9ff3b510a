#include <SDL.h>

#include <cstdlib>

#include "window/desktop.h"

// The Wayland side of the main window: its app id, and the desktop's density left to SDL and
// the compositor.
namespace desktop {

void prepare_wayland_video() {
    // The app id names the desktop entry, through which the compositor finds the icon and the
    // name. SDL 2.26 takes it from the environment when its Wayland driver starts, and has no
    // call for it.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", TORVANE_APP_ID, 1);
    // SDL draws the Wayland window surface through its renderer. Presented without waiting,
    // the compositor shows only the last of the passes made since its last repaint, and the
    // rotation skips phases on screen; waiting for its frame shows every pass, one a refresh at
    // most. (The X11 surface is no renderer's: this reaches only Wayland.)
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
}

namespace {

// SDL 2.26 has no window icon on Wayland: the app id is the whole identity.
std::string set_window_identity(SDL_Window*) { return {}; }

// SDL 2.26 makes the window surface in the window's logical size whatever the output's scale,
// so the program draws at scale 1. With SDL_WINDOW_ALLOW_HIGHDPI SDL renders the surface into
// a buffer of the output's scale with nearest-pixel enlarging: every picture pixel an exact
// block. Without it, the compositor would enlarge a scale-1 buffer itself, blurred (weston).
int display_scale(SDL_Window*) { return 1; }

}  // namespace

// SDL's Wayland driver makes the window surface only through its renderer: "0" here leaves
// the window without one.
extern const WindowSystem wayland{nullptr, set_window_identity, display_scale, SDL_WINDOW_ALLOW_HIGHDPI};

}  // namespace desktop
