#pragma once

#include <cstdint>

// Counts every heap allocation of the process, C++ and C alike (libraries included), while
// switched on. Linking alloc_counter.cpp replaces operator new/delete and malloc & co.
namespace alloc_counter {

struct Counts {
    std::int64_t news = 0;     // operator new, every form
    std::int64_t mallocs = 0;  // malloc, calloc, realloc and the aligned forms
};

void start();   // resets and switches counting on
Counts stop();  // switches it off and returns what was counted

}  // namespace alloc_counter
