#include "window/form1.h"

// Copies the holders' pictures into the frame table, showing the first at once so that
// the user sees lift setting 0, phase 0 while the rest is filled, and keeping the window
// answering with an event pump after each further entry.
void Form1::fill_frame_table() {
    frames[0] = &images_[0];
    platform_.show_picture(*frames[0]);
    for (int i = 1; i < frame_count; ++i) {
        frames[i] = &images_[i];
        platform_.event_pump(*this);
    }
}
