/*
 * Sends synthetic keyboard and pointer input through the XTest extension. Each sender ends with
 * XSync, so the server has handled the fake events before the call returns. move_pointer_to
 * converts window coordinates with client_to_root before moving, and click is a press followed by
 * a release.
 */
#include "kit/input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <string>

namespace kit {

void type_key(Display* d, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (code == 0) throw std::runtime_error(std::string("no key types ") + XKeysymToString(keysym));
    bool shift = false;
    // Group 0, level 0 is the key's unshifted symbol and level 1 its shifted one; a keysym found
    // on neither level is refused rather than typed with the wrong modifiers.
    if (XkbKeycodeToKeysym(d, code, 0, 0) != keysym) {
        if (XkbKeycodeToKeysym(d, code, 0, 1) != keysym)
            throw std::runtime_error(std::string("the key for ") + XKeysymToString(keysym) + " needs more than Shift");
        shift = true;
    }
    const KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
    // Shift goes down before the key and comes up after it, so the server sees the key pressed
    // while Shift is held.
    if (shift) XTestFakeKeyEvent(d, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shift_code, False, CurrentTime);
    XSync(d, False);
}

void move_pointer(Display* d, int root_x, int root_y) {
    XTestFakeMotionEvent(d, DefaultScreen(d), root_x, root_y, CurrentTime);
    XSync(d, False);
}

void client_to_root(Display* d, Window w, int x, int y, int& root_x, int& root_y) {
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &root_x, &root_y, &child);
}

void move_pointer_to(Display* d, Window w, int x, int y) {
    int rx = 0, ry = 0;
    client_to_root(d, w, x, y, rx, ry);
    move_pointer(d, rx, ry);
}

void press_button(Display* d, unsigned button) {
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XSync(d, False);
}

void release_button(Display* d, unsigned button) {
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
}

void click(Display* d, unsigned button) {
    press_button(d, button);
    release_button(d, button);
}

}  // namespace kit
