#include "loops.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "alloc_counter.h"
#include "animation/delay.h"
#include "kit/screen.h"
#include "kit/x_server.h"
#include "measure.h"
#include "window/desktop.h"
#include "window/form1.h"
#include "window/sdl_platform.h"

namespace loops {

namespace {

// Thrown from the event pump to leave Form_Activate, which never returns by itself.
struct PassesDone {};

// Windows side by side on the screen, the viewer at the left, clear of the parked pointer in
// the screen's bottom-right corner, so neither is drawn clipped.
constexpr int viewer_x = 0;
static_assert(2 * display_area::client_width <= kit::XServer::screen_width);

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "torvane_bench: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

// Delegates to the real platform, counts the event pumps and, after the fill, sets the
// speed, starts the clock and the allocation count, and stops the loop after the passes.
class MeasuringPlatform final : public Platform {
public:
    explicit MeasuringPlatform(SdlPlatform& sdl) : sdl_(sdl) {}

    void begin(const Setting& s) {
        setting_ = s;
        pumps_ = 0;
        result_ = {};
    }
    const Result& result() const { return result_; }

    void show_picture(const Picture& picture) override { sdl_.show_picture(picture); }

    void event_pump(Form1& form) override {
        sdl_.event_pump(form);
        ++pumps_;
        constexpr int fill_pumps = frame_count - 1;
        const int pass = pumps_ - fill_pumps;  // passes of the loop completed
        if (pass == 1) {
            form.Picture1_MouseMove(0, 0, setting_.x, setting_.y);
        } else if (pass == 1 + setting_.warmup) {
            if (setting_.count_allocations) alloc_counter::start();
            start_ns_ = bench::now_ns();
        } else if (pass == 1 + setting_.warmup + setting_.passes) {
            const std::int64_t end_ns = bench::now_ns();
            if (setting_.count_allocations) {
                const alloc_counter::Counts c = alloc_counter::stop();
                result_.news = c.news;
                result_.mallocs = c.mallocs;
            }
            result_.seconds = static_cast<double>(end_ns - start_ns_) * 1e-9;
            throw PassesDone{};
        }
    }

    [[noreturn]] void end_program() override {
        std::fprintf(stderr, "torvane_bench: the viewer was closed\n");
        std::exit(1);
    }
    [[noreturn]] void fail(std::string_view what) override { sdl_.fail(what); }

private:
    SdlPlatform& sdl_;
    Setting setting_;
    int pumps_ = 0;
    std::int64_t start_ns_ = 0;
    Result result_;
};

}  // namespace

struct Viewer::Impl {
    explicit Impl(const Holders& images) : measuring(sdl), form(measuring, images) {}
    SdlPlatform sdl;
    MeasuringPlatform measuring;
    Form1 form;
    bool shown = false;
};

Viewer::Viewer(const Holders& images) : impl_(std::make_unique<Impl>(images)) {
    if (const std::string error = impl_->sdl.open(); !error.empty()) {
        std::fprintf(stderr, "torvane_bench: %s\n", error.c_str());
        std::exit(1);
    }
    SDL_SetWindowPosition(impl_->sdl.window(), viewer_x, 0);
}

Viewer::~Viewer() = default;

Result Viewer::run(const Setting& setting) {
    impl_->measuring.begin(setting);
    try {
        if (!impl_->shown) {
            // The program's own way in: show the window, then activate the form.
            impl_->shown = true;
            impl_->sdl.show(impl_->form);
        }
        impl_->form.Form_Activate();
    } catch (const PassesDone&) {
    }
    return impl_->measuring.result();
}

BareLoop::BareLoop(const Holders& images, int scale) : scale_(scale) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) die("SDL_Init");
    // The same window surface the viewer gets on this window system.
    if (const char* hint = desktop::window_system(SDL_GetCurrentVideoDriver()).framebuffer_acceleration)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint);
    const int w = display_area::client_width * scale, h = display_area::client_height * scale;
    window_ = SDL_CreateWindow("bare loop", viewer_x + w, 0, w, h, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) die("SDL_CreateWindow");
    if (SDL_GetWindowSurface(window_) == nullptr) die("SDL_GetWindowSurface");
    // The running loop's frames: lift setting 0, phases 0 ... 11, each pixel a scale x scale block.
    for (int i = 0; i < phase_count; ++i) {
        const Picture& p = images[i];
        std::vector<std::uint32_t>& big =
            pictures_.emplace_back(static_cast<std::size_t>(Picture::width) * scale * Picture::height * scale);
        for (int y = 0; y < Picture::height * scale; ++y)
            for (int x = 0; x < Picture::width * scale; ++x)
                big[static_cast<std::size_t>(y) * Picture::width * scale + x] =
                    p.pixels[static_cast<std::size_t>(y / scale) * Picture::width + x / scale];
    }
}

Result BareLoop::run(int warmup, int passes, std::int64_t spin_counts, bool count_allocations) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) die("SDL_GetWindowSurface");
    const int s = scale_;
    const SDL_Rect rect{kit::frame_x * s, kit::frame_y * s, kit::frame_visible_width * s,
                        kit::frame_visible_height * s};
    std::int64_t start_ns = 0;
    for (int pass = 0; pass < warmup + passes; ++pass) {
        if (pass == warmup) {
            if (count_allocations) alloc_counter::start();
            start_ns = bench::now_ns();
        }
        const std::vector<std::uint32_t>& p = pictures_[pass % phase_count];
        auto* base = static_cast<unsigned char*>(surface->pixels);
        for (int y = 0; y < rect.h; ++y)
            std::memcpy(base + (y + rect.y) * surface->pitch + rect.x * 4, p.data() + y * Picture::width * s,
                        static_cast<std::size_t>(rect.w) * 4);
        if (SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) die("SDL_UpdateWindowSurfaceRects");
        if (spin_counts > 0) busy_wait(spin_counts);
    }
    Result r;
    r.seconds = static_cast<double>(bench::now_ns() - start_ns) * 1e-9;
    if (count_allocations) {
        const alloc_counter::Counts c = alloc_counter::stop();
        r.news = c.news;
        r.mallocs = c.mallocs;
    }
    return r;
}

}  // namespace loops
