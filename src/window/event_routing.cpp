#include "window/event_routing.h"

#include <algorithm>
#include <cstdlib>

#include "input/keyboard.h"
#include "window/display_area.h"

namespace {

// Button state and shift state as the handlers take them: 1 left, 2 right, 4 middle;
// 1 shift, 2 ctrl, 4 alt.
std::int16_t buttons(std::uint32_t sdl_state) {
    return static_cast<std::int16_t>(((sdl_state & SDL_BUTTON_LMASK) ? 1 : 0) |
                                     ((sdl_state & SDL_BUTTON_RMASK) ? 2 : 0) |
                                     ((sdl_state & SDL_BUTTON_MMASK) ? 4 : 0));
}

std::int16_t shift_state(SDL_Keymod mod) {
    return static_cast<std::int16_t>(((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) |
                                     ((mod & KMOD_ALT) ? 4 : 0));
}

constexpr char32_t replacement = 0xFFFD;

// How far, in the window's device pixels at scale 1, a finger may wander and still tap.
constexpr int tap_slop = 8;

// The next code point of UTF-8 text, advancing `p` past it; anything that is not a valid,
// shortest-form encoding of a code point (overlong forms and surrogates included) is
// consumed one byte at a time as U+FFFD.
char32_t next_code_point(const unsigned char*& p) {
    const unsigned char* start = p;
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    // Lead bytes C0, C1 and F5 ... FF never start a shortest-form sequence.
    const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : 0;
    if (extra == 0) return replacement;
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) {  // also stops at the text's terminating zero
            p = start + 1;
            return replacement;
        }
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < shortest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        p = start + 1;
        return replacement;
    }
    return cp;
}

}  // namespace

void EventRouter::route(const SDL_Event& e, SDL_Keymod shift, EventSink& sink) {
    switch (e.type) {
        case SDL_QUIT: sink.close_request(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN: sink.shown(); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:  // a window manager may enlarge it anyway
                case SDL_WINDOWEVENT_EXPOSED: sink.repaint(); break;
                case SDL_WINDOWEVENT_CLOSE: sink.close_request(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // ESC types no text, so it is the one key taken from the key itself.
            if (e.key.keysym.sym == SDLK_ESCAPE) sink.key_press(esc_code);
            break;
        case SDL_TEXTINPUT: {
            // Each typed character arrives once here, main keyboard and keypad alike.
            const auto* p = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*p != 0) {
                const char32_t cp = next_code_point(p);
                // The handler takes 16-bit codes; characters beyond them are not for it.
                if (cp <= 0xFFFF) sink.key_press(static_cast<std::int16_t>(cp));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (touch_press_ && e.motion.which == SDL_TOUCH_MOUSEID &&
                std::max(std::abs(e.motion.x - touch_x_), std::abs(e.motion.y - touch_y_)) > tap_slop * scale_)
                press_on_area_ = false;  // a drag, not a tap
            // While a button is held, motion is reported beyond the inner area and the window.
            if (e.motion.state != 0 || display_area::over_inner_area(e.motion.x, e.motion.y, scale_)) {
                const display_area::UserPoint u = display_area::to_user_units(e.motion.x, e.motion.y, scale_);
                sink.mouse_move(buttons(e.motion.state), shift_state(shift), u.x, u.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            press_on_area_ = display_area::on_display_area(e.button.x, e.button.y, scale_);
            touch_press_ = e.button.which == SDL_TOUCH_MOUSEID;
            touch_x_ = e.button.x;
            touch_y_ = e.button.y;
            second_press_ = e.button.clicks >= 2;
            // The second press of a double click: its first press and release were a click. A
            // finger's second tap is known only when it lifts: it may be a drag that scrubs.
            if (second_press_ && press_on_area_ && !touch_press_) sink.double_click();
            break;
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            const bool on_area = press_on_area_ && display_area::on_display_area(e.button.x, e.button.y, scale_);
            if (touch_press_) {
                // Two taps are a double click; a tap after a drag is a click of its own.
                if (on_area && second_press_ && tapped_)
                    sink.double_click();
                else if (on_area)
                    sink.click();
                tapped_ = on_area;
            } else if (on_area && !second_press_) {
                sink.click();
            }
            press_on_area_ = false;
            break;
        }
        default: break;
    }
}
