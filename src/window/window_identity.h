#pragma once

#include <string>

struct SDL_Window;

// Gives the window what desktops know a program by: its icon, and on X the WM_CLASS that
// the desktop entry names. Call it before the window is first shown. Returns an error
// message, or nothing on success.
std::string set_window_identity(SDL_Window* window);
