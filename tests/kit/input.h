#pragma once

#include <X11/Xlib.h>

namespace kit {

// Real input through the XTest extension: the server turns these into the same events a
// keyboard and a mouse would give. Each call waits until the server has taken the events.

// Presses and releases the key that types `keysym`, holding Shift when the keymap puts it
// on the shifted level. Throws std::runtime_error when no key types it.
void type_key(Display* display, KeySym keysym);

// Moves the pointer to a position on the screen.
void move_pointer(Display* display, int root_x, int root_y);
// Moves the pointer to a client-area position of `window`.
void move_pointer_to(Display* display, Window window, int x, int y);

void press_button(Display* display, unsigned button = 1);
void release_button(Display* display, unsigned button = 1);
void click(Display* display, unsigned button = 1);

// Where a client-area position of `window` lies on the screen.
void client_to_root(Display* display, Window window, int x, int y, int& root_x, int& root_y);

}  // namespace kit
