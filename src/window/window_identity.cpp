#include "window/window_identity.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

constexpr int icon_side = TORVANE_WINDOW_ICON_SIZE;

}  // namespace

// Begin and end of the icon's RGBA bytes, laid out by the build's generated assembly file;
// the build has checked that they fill icon_side x icon_side pixels.
extern "C" const unsigned char* const torvane_window_icon_bounds[2];

std::string set_window_identity(SDL_Window* window) {
    // SDL_SetWindowIcon copies the pixels, so the surface may borrow the embedded bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(torvane_window_icon_bounds[0]), icon_side, icon_side, 32, 4 * icon_side,
        SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return SDL_GetError();
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);

    // SDL names the X class after the executable file, which a desktop entry cannot rely on.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        char instance[] = TORVANE_WM_INSTANCE;
        char wm_class[] = TORVANE_WM_CLASS;
        XClassHint hint{instance, wm_class};
        XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
    }
    return {};
}
