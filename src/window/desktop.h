#pragma once

#include <string>

struct SDL_Window;

// What the window has to do with the desktop around it, beyond SDL's own reach.

// Gives the window what desktops know a program by: its icon, and on X the WM_CLASS that
// the desktop entry names. Call it before the window is first shown. Returns an error
// message, or nothing on success.
std::string set_window_identity(SDL_Window* window);

// The desktop's Xft.dpi setting, as desktops on X11 set it for their scaling: read from the
// resource database the X server held when the program connected. Empty when there is none.
std::string desktop_xft_dpi(SDL_Window* window);
