#pragma once

#include <string_view>

struct Picture;
class Form1;

// What the program needs from the window system. The real one is SDL; tests use a fake
// that scripts what each event pump delivers and records what was shown.
class Platform {
public:
    virtual ~Platform() = default;

    // Makes `picture` the display area's picture; it is shared, not copied, and must
    // outlive its showing. On screen no later than the next event pump.
    virtual void show_picture(const Picture& picture) = 0;

    // Dispatches every pending window event to its handler on `form`, then returns
    // without waiting for new ones.
    virtual void event_pump(Form1& form) = 0;

    // Terminates the process at once with status 0; nothing after the call runs.
    [[noreturn]] virtual void end_program() = 0;

    // Ends the program on an internal failure with a one-line report and a non-zero status.
    [[noreturn]] virtual void fail(std::string_view what) = 0;
};
