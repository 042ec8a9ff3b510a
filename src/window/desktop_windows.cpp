#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "window/desktop.h"
#include "window/display_scale.h"
#include "window/window_icon.h"

// Windows: the icon the executable carries, the density Windows reports for the window's
// display, and failures shown in a message box, since nobody sees a GUI program's stderr.
namespace desktop {
namespace {

// The window's handle, when it is a Windows window (not on SDL's dummy driver).
HWND hwnd_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) return nullptr;
    return info.info.win.window;
}

// The program's icon resource (see torvane.rc) at `side` pixels, picked from its sizes by Windows.
HICON program_icon(int side) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TORVANE_ICON_ID), IMAGE_ICON, side,
                                         side, LR_DEFAULTCOLOR));
}

std::string set_window_identity(SDL_Window* window) {
    const HWND hwnd = hwnd_of(window);
    if (hwnd == nullptr) return set_window_icon(window);
    // The title bar and the taskbar each want their own size, which the .ico holds drawn for it.
    const UINT dpi = GetDpiForWindow(hwnd);
    const HICON big = program_icon(GetSystemMetricsForDpi(SM_CXICON, dpi));
    const HICON small = program_icon(GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    if (big == nullptr || small == nullptr) return set_window_icon(window);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    return {};
}

// The manifest makes the program per-monitor aware, so this is the true density of the
// display the window is on, not 96.
int display_scale(SDL_Window* window) {
    const HWND hwnd = hwnd_of(window);
    if (hwnd == nullptr) return 1;
    return display_scale::for_dpi(std::to_string(GetDpiForWindow(hwnd)));
}

// Whether the process runs on a desktop a user sees (not a service's hidden window station).
bool desktop_visible() {
    USEROBJECTFLAGS flags{};
    const HWINSTA station = GetProcessWindowStation();
    return station != nullptr && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
           (flags.dwFlags & WSF_VISIBLE) != 0;
}

// Wine, which says so through an export of its own ntdll.
bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine's X11 driver hands the window's pixels to the X server (XShmPutImage, not waited for)
// when the message queue runs dry, and the next picture is drawn into the same memory: read a
// pixel of the screen, which goes through the same X connection and so returns only once the
// X server has copied them.
void await_x_server_copy() {
    static const HDC screen = GetDC(nullptr);
    GetPixel(screen, 0, 0);
}

}  // namespace

// GDI's BitBlt, SDL's default here too; named so that no setting can turn on Direct3D.
extern const WindowSystem windows{"0", set_window_identity, display_scale};
const WindowSystem wine{"0", set_window_identity, display_scale, 0, nullptr, await_x_server_copy};

void prepare_video() {}

const WindowSystem& window_system(std::string_view) {
    static const bool on_wine = under_wine();
    return on_wine ? wine : windows;
}

void report_failure(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    if (!desktop_visible()) return;
    // The manifest makes UTF-8 the active code page, so the A functions take the line as it is.
    const std::string text(line);
    MessageBoxA(nullptr, text.c_str(), "torvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace desktop
