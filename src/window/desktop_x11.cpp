#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <optional>

#include "window/desktop.h"
#include "window/display_scale.h"
#include "window/window_icon.h"

// The X11 side of the main window: the icon and WM_CLASS that the desktop entry names, and the
// desktop's Xft.dpi setting, as desktops on X11 set it for their scaling.
namespace desktop {
namespace {

// The window's X connection and id, when it is an X window.
std::optional<decltype(SDL_SysWMinfo{}.info.x11)> x11_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return info.info.x11;
}

std::string set_window_identity(SDL_Window* window) {
    if (std::string error = set_window_icon(window); !error.empty()) return error;
    // SDL names the X class after the executable file, which a desktop entry cannot rely on.
    if (const auto x11 = x11_of(window)) {
        char instance[] = TORVANE_WM_INSTANCE;
        char wm_class[] = TORVANE_WM_CLASS;
        XClassHint hint{instance, wm_class};
        XSetClassHint(x11->display, x11->window, &hint);
    }
    return {};
}

// The Xft.dpi setting from the resource database the X server held when the program connected.
std::string xft_dpi(SDL_Window* window) {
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

int display_scale(SDL_Window* window) { return display_scale::for_dpi(xft_dpi(window)); }

}  // namespace

// The window surface's default path goes through software OpenGL: far slower updates and
// tens of MiB more memory for a plain blit.
extern const WindowSystem x11{"0", set_window_identity, display_scale, 0};

}  // namespace desktop
