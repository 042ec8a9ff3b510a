// The least any viewer of these pictures must do before its first frame is on screen:
// decode the 24 embedded pictures with TurboJPEG, start SDL, make the window and update it
// once with the first picture. It prints when each step ended (CLOCK_MONOTONIC ns), then
// keeps its window painted until it is killed.
#include <SDL.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frames/embedded_frames.h"
#include "kit/screen.h"
#include "measure.h"

namespace {
[[noreturn]] void die(const char* what, const char* why) {
    std::fprintf(stderr, "startup_floor: %s: %s\n", what, why);
    std::_Exit(1);
}
}  // namespace

int main() {
    const std::int64_t t_main = bench::now_ns();

    constexpr int w = Picture::width, h = Picture::height;
    std::vector<std::vector<std::uint32_t>> pictures(frame_count);
    tjhandle tj = tjInitDecompress();
    if (tj == nullptr) die("tjInitDecompress", tjGetErrorStr2(nullptr));
    const auto jpegs = embedded_frames();
    for (int i = 0; i < frame_count; ++i) {
        pictures[i].resize(static_cast<std::size_t>(w) * h);
        if (tjDecompress2(tj, jpegs[i].data(), static_cast<unsigned long>(jpegs[i].size()),
                          reinterpret_cast<unsigned char*>(pictures[i].data()), w, 0, h, TJPF_BGRX, 0) != 0)
            die("tjDecompress2", tjGetErrorStr2(tj));
    }
    tjDestroy(tj);
    const std::int64_t t_decoded = bench::now_ns();

    // Same surface path as the viewer; the default one goes through software OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) die("SDL_Init", SDL_GetError());
    const std::int64_t t_init = bench::now_ns();

    // Created shown: SDL waits for the window to be mapped, so the first update is seen.
    SDL_Window* window = SDL_CreateWindow("startup floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_SHOWN);
    if (window == nullptr) die("SDL_CreateWindow", SDL_GetError());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) die("SDL_GetWindowSurface", SDL_GetError());
    const std::int64_t t_window = bench::now_ns();

    // The viewer's blit: the picture's visible part at the inner area's origin.
    const auto blit = [&] {
        auto* base = static_cast<unsigned char*>(surface->pixels);
        for (int y = 0; y < kit::frame_visible_height; ++y)
            std::memcpy(base + (y + kit::frame_y) * surface->pitch + kit::frame_x * 4, pictures[0].data() + y * w,
                        kit::frame_visible_width * 4);
        if (SDL_UpdateWindowSurface(window) != 0) die("SDL_UpdateWindowSurface", SDL_GetError());
    };
    blit();
    const std::int64_t t_updated = bench::now_ns();

    std::printf("%lld %lld %lld %lld %lld\n", static_cast<long long>(t_main), static_cast<long long>(t_decoded),
                static_cast<long long>(t_init), static_cast<long long>(t_window), static_cast<long long>(t_updated));
    std::fflush(stdout);

    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) blit();
    }
    return 0;
}
