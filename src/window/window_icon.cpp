#include "window/window_icon.h"

#include <SDL.h>

#include "window/sdl_failure.h"

constexpr int icon_side = TORVANE_WINDOW_ICON_SIZE;

// Begin and end of the icon's RGBA bytes, laid out by the C++ file the build generates;
// the build has checked that they fill icon_side x icon_side pixels.
extern "C" const unsigned char* const torvane_window_icon_bounds[2];

std::string set_window_icon(SDL_Window* window) {
    // SDL_SetWindowIcon copies the pixels, so the surface may borrow the embedded bytes.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(torvane_window_icon_bounds[0]),
                                                           icon_side, icon_side, 32, 4 * icon_side,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return sdl_failure("the window's icon could not be made");
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return {};
}
