#include "window/desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <optional>

namespace {

constexpr int icon_side = TORVANE_WINDOW_ICON_SIZE;

// The window's X connection and id, when it is an X window.
std::optional<decltype(SDL_SysWMinfo{}.info.x11)> x11_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return info.info.x11;
}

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
    if (const auto x11 = x11_of(window)) {
        char instance[] = TORVANE_WM_INSTANCE;
        char wm_class[] = TORVANE_WM_CLASS;
        XClassHint hint{instance, wm_class};
        XSetClassHint(x11->display, x11->window, &hint);
    }
    return {};
}

std::string desktop_xft_dpi(SDL_Window* window) {
    const auto x11 = x11_of(window);
    if (!x11) return {};
    // Xlib keeps the RESOURCE_MANAGER property as it was when the connection was opened.
    const char* resources = XResourceManagerString(x11->display);
    if (resources == nullptr) return {};
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    std::string dpi;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) dpi = value.addr;
    XrmDestroyDatabase(database);
    return dpi;
}
