#pragma once

#include <SDL.h>

#include <string>

// The one-line reason for a failure SDL has just reported: what failed, then SDL's own text.
// SDL leaves its text empty on some failures (a window surface its Wayland driver cannot
// make), and a reason must never be empty.
inline std::string sdl_failure(const char* what_failed) {
    std::string reason = what_failed;
    if (const char* text = SDL_GetError(); text != nullptr && *text != '\0') reason.append(": ").append(text);
    return reason;
}
