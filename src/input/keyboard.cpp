#include "window/form1.h"

// The character keys of the caption. The keypad's + - * / arrive as the same characters.
void Form1::Picture1_KeyPress(std::int16_t KeyAscii) {
    if (KeyAscii == 27) platform_.end_program();  // ESC
    switch (KeyAscii) {
        case '-': state.n = -1; break;  // start backward rotation
        case '+': state.n = 3; break;   // start forward rotation
        case '/': state.n = -2; break;  // stop, or step back when stopped
        case '*': state.n = 2; break;   // stop, or step forward when stopped
        case ' ':                       // the other lift setting, same phase
            state.hl += state.updo;
            if (state.hl == 1) state.updo = -1;
            if (state.hl == 0) state.updo = 1;
            break;
        default: break;
    }
}
