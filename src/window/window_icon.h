#pragma once

#include <string>

struct SDL_Window;

// Gives the window the program's icon, which the build embeds. Returns the reason it failed,
// or nothing.
std::string set_window_icon(SDL_Window* window);
