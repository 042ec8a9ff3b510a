#pragma once

// What a rule of the loop or of the input asks of the window once it has updated the
// animation state: nothing more, the end of the program, or its end on a failure.
struct Outcome {
    enum Kind { carry_on, end_program, fail } kind = carry_on;
    const char* reason = nullptr;  // what failed, with `fail`

    bool operator==(const Outcome&) const = default;
};
