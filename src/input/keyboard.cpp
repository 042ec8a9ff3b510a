#include "input/keyboard.h"

// The character keys of the caption. The keypad's + - * / arrive as the same characters.
Outcome key_press(AnimationState& s, std::int16_t code) {
    switch (code) {
        case esc_code: return {Outcome::end_program};
        case '-': s.n = -1; break;  // start backward rotation
        case '+': s.n = 3; break;   // start forward rotation
        case '/': s.n = -2; break;  // stop, or step back when stopped
        case '*': s.n = 2; break;   // stop, or step forward when stopped
        case ' ':                   // the other lift setting, same phase
            s.hl += s.updo;
            if (s.hl == 1) s.updo = -1;
            if (s.hl == 0) s.updo = 1;
            break;
        default: break;
    }
    return {};
}
