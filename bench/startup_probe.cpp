// Loaded into the viewer with LD_PRELOAD by torvane_bench, to split its start-up into steps
// without changing it: notes when decoding began, when SDL_Init ran, when the window was
// shown and when the first frame was handed to the window system, and writes these times
// (CLOCK_MONOTONIC ns) to standard output at that point.
#include <SDL.h>
#include <dlfcn.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>

#include "measure.h"

namespace {
std::int64_t decode_ns, init_begin_ns, init_end_ns, show_ns;
bool reported = false;

// The library's own function that this one stands in front of.
template <class F>
F next(F, const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {

tjhandle tjInitDecompress() {
    static const auto real = next(&tjInitDecompress, "tjInitDecompress");
    if (decode_ns == 0) decode_ns = bench::now_ns();
    return real();
}

int SDL_Init(Uint32 flags) {
    static const auto real = next(&SDL_Init, "SDL_Init");
    init_begin_ns = bench::now_ns();
    const int result = real(flags);
    init_end_ns = bench::now_ns();
    return result;
}

void SDL_ShowWindow(SDL_Window* window) {
    static const auto real = next(&SDL_ShowWindow, "SDL_ShowWindow");
    show_ns = bench::now_ns();
    real(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real = next(&SDL_UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    if (!reported && show_ns != 0) {
        reported = true;
        char line[160];
        const int n = std::snprintf(line, sizeof line, "%lld %lld %lld %lld %lld\n", static_cast<long long>(decode_ns),
                                    static_cast<long long>(init_begin_ns), static_cast<long long>(init_end_ns),
                                    static_cast<long long>(show_ns), static_cast<long long>(bench::now_ns()));
        if (write(STDOUT_FILENO, line, static_cast<std::size_t>(n)) != n) {
            // Nobody to tell: the benchmark will report the missing times.
        }
    }
    return result;
}

}  // extern "C"
