// torvane_bench VIEWER STARTUP_FLOOR STARTUP_PROBE: the viewer's performance figures, each
// against its floor, printed as Markdown. It runs everything in a private X server of its own.
// torvane_bench --windows VIEWER WINDOWS_BUILD WINE_PREFIX: the Windows program under Wine beside it.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/delay.h"
#include "delay_cost.h"
#include "first_frame_watch.h"
#include "frames/decode.h"
#include "frames/embedded_frames.h"
#include "kit/frame_watch.h"
#include "kit/input.h"
#include "kit/process.h"
#include "kit/program.h"
#include "kit/screen.h"
#include "kit/wait.h"
#include "kit/weston.h"
#include "kit/wine.h"
#include "kit/x_server.h"
#include "loops.h"
#include "measure.h"
#include "window/display_area.h"

using bench::delay_ns_per_count;
using bench::median;
using bench::now_ns;

namespace {

constexpr double MiB = 1024.0 * 1024.0;

void progress(const char* what) { std::fprintf(stderr, "torvane_bench: %s\n", what); }

// A /proc/PID/status field, as bytes.
double status_bytes(pid_t pid, const std::string& field) {
    return static_cast<double>(kit::status_kib(pid, field).value_or(0)) * 1024.0;
}

std::string fmt(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Thousands separated by commas, as the tables read best.
std::string grouped(double value) {
    const std::string digits = std::to_string(static_cast<long long>(std::llround(value)));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Start-up steps in ms, each a median over the starts: from the process's start to its
// decoding, the decoding, SDL_Init, the window and its surface, from there to the first
// frame handed to the window system, and on to seen on screen.
struct Steps {
    double to_decode = 0, decode = 0, init = 0, window = 0, first_frame = 0, seen = 0;
};

struct Startup {
    double viewer_ms = 0, floor_ms = 0, ratio = 0;
    Steps viewer, floor;  // the viewer's from separate starts with the probe loaded
    double viewer_hwm = 0, floor_hwm = 0;
    int viewer_saw_image1 = 0, rounds = 0;  // how often the watch caught the viewer's Image1
};

// Reads the line of `count` time stamps a start-up writes, waiting at most 10 s for it.
std::vector<long long> stamps(kit::Program& program, int count) {
    using namespace std::chrono_literals;
    kit::wait_until([&] { return program.output().find('\n') != std::string::npos; }, 10s);
    std::istringstream in(program.output());
    std::vector<long long> t(static_cast<std::size_t>(count));
    for (long long& v : t)
        if (!(in >> v)) throw std::runtime_error("a start-up reported no times (is the probe loaded?)");
    return t;
}

Startup measure_startup(kit::XServer& server, const std::string& viewer, const std::string& floor,
                        const std::string& probe, int rounds) {
    std::vector<double> v, f, ratios, vhwm, fhwm;
    std::vector<double> vs[6], fs[6];
    const auto add = [](std::vector<double>* to, std::int64_t exec_ns, const std::vector<long long>& t,
                        std::int64_t seen_ns) {
        std::int64_t from = exec_ns;
        for (std::size_t i = 0; i <= t.size(); ++i) {
            const std::int64_t to_ns = i < t.size() ? t[i] : seen_ns;
            to[i].push_back(static_cast<double>(to_ns - from) * 1e-6);
            from = to_ns;
        }
    };
    Startup s;
    for (int r = 0; r < rounds; ++r) {
        // Alternate, so that a disturbed stretch of time touches all alike.
        {
            const FirstFrame a = watch_first_frame(server, viewer);
            v.push_back(static_cast<double>(a.seen_ns - a.started_ns) * 1e-6);
            s.viewer_saw_image1 += a.picture == 0;
            ++s.rounds;
            if (r < 3) {
                // Peak memory of the running program, after a second of animation.
                sleep(1);
                vhwm.push_back(status_bytes(a.program->pid(), "VmHWM"));
            }
        }
        {
            const FirstFrame b = watch_first_frame(server, floor);
            f.push_back(static_cast<double>(b.seen_ns - b.started_ns) * 1e-6);
            ratios.push_back(v.back() / f.back());
            add(fs, b.started_ns, stamps(*b.program, 5), b.seen_ns);
            if (r < 3) {
                sleep(1);
                fhwm.push_back(status_bytes(b.program->pid(), "VmHWM"));
            }
        }
        const FirstFrame c = watch_first_frame(server, viewer, probe);
        add(vs, c.started_ns, stamps(*c.program, 5), c.seen_ns);
    }
    s.viewer_ms = median(v);
    s.floor_ms = median(f);
    s.ratio = median(ratios);
    const auto steps = [](std::vector<double>* m) {
        return Steps{median(m[0]), median(m[1]), median(m[2]), median(m[3]), median(m[4]), median(m[5])};
    };
    s.viewer = steps(vs);
    s.floor = steps(fs);
    s.viewer_hwm = median(vhwm);
    s.floor_hwm = median(fhwm);
    return s;
}

// One pass at k = 0, the viewer against the bare loop, in alternating rounds.
struct PassRates {
    double viewer = 0, bare = 0, ratio = 0;  // passes per second; the median of paired ratios
};

PassRates measure_passes(loops::Viewer& view, loops::BareLoop& bare, int passes = 3000) {
    constexpr int rounds = 11;
    std::vector<double> view_rate, bare_rate, ratio;
    for (int r = 0; r < rounds; ++r) {
        bare_rate.push_back(bare.run(20, passes).passes_per_second(passes));
        view_rate.push_back(view.run({0, 0, 20, passes, false}).passes_per_second(passes));
        ratio.push_back(bare_rate.back() / view_rate.back());
    }
    return {median(view_rate), median(bare_rate), median(ratio)};
}

// Set in the environment of the benchmark's own second run, which measures passes at this
// display scale: SDL reads the desktop's dpi setting once per process, when it connects.
constexpr const char* scale_variable = "TORVANE_BENCH_SCALE";

// The second run: its own X server whose desktop asks for `scale`, wide enough for the viewer
// and the bare loop side by side; prints the viewer's and the bare loop's rates and the ratio.
int passes_at_scale(int scale, const Holders& images) {
    kit::XServer server(kit::WindowManager::none, 2 * display_area::client_width * scale,
                        display_area::client_height * scale);
    server.set_desktop_dpi(static_cast<int>(96 * scale));
    setenv("DISPLAY", server.display_name().c_str(), 1);
    loops::Viewer view(images);
    loops::BareLoop bare(images, scale);
    kit::move_pointer(server.display(), 2 * display_area::client_width * scale - 1,
                      display_area::client_height * scale - 1);  // over the bare loop's window
    const PassRates r = measure_passes(view, bare);
    std::printf("%f %f %f\n", r.viewer, r.bare, r.ratio);
    std::fflush(stdout);
    std::_Exit(0);  // as below: only the X server needs ending, and it goes with this process
}

// Set in the environment of the benchmark's own run as a Wayland client of weston.
constexpr const char* wayland_variable = "TORVANE_BENCH_WAYLAND";

// The Wayland run: weston in a private X server, the viewer and the bare loop its clients;
// prints the rates as passes_at_scale does.
int passes_under_weston(const Holders& images) {
    kit::XServer server;
    kit::Weston weston(server, 1);
    weston.park_pointer();  // clear of both windows
    for (const auto& [name, value] : weston.client_environment()) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    loops::Viewer view(images);
    loops::BareLoop bare(images);
    if (std::string(SDL_GetCurrentVideoDriver()) != "wayland") throw std::runtime_error("SDL is not on Wayland");
    // A pass takes milliseconds there: fewer of them give as steady a figure.
    const PassRates r = measure_passes(view, bare, 300);
    std::printf("%f %f %f\n", r.viewer, r.bare, r.ratio);
    std::fflush(stdout);
    std::_Exit(0);
}

// This benchmark again, with `variable` set to `value`, which makes it measure one pass at
// k = 0 there.
PassRates measure_passes_in_second_run(const char* variable, const std::string& value) {
    using namespace std::chrono_literals;
    kit::Program run("/proc/self/exe", std::nullopt, {{variable, value}});
    const std::optional<kit::ExitStatus> end = run.wait_for_exit(300s);
    PassRates r;
    std::istringstream in(run.output());
    if (!end || !end->success() || !(in >> r.viewer >> r.bare >> r.ratio))
        throw std::runtime_error(std::string("the run with ") + variable + "=" + value +
                                 " failed: " + run.error_output());
    return r;
}

// Peak resident memory of the viewer program as a client of weston, after a second of
// animation; the median of three starts.
double viewer_hwm_under_weston(const std::string& viewer) {
    using namespace std::chrono_literals;
    kit::XServer server;
    kit::Weston weston(server, 1);
    weston.park_pointer();
    XWindowAttributes a{};
    XGetWindowAttributes(server.display(), weston.window(), &a);
    std::vector<double> hwm;
    for (int r = 0; r < 3; ++r) {
        kit::Program program(viewer, std::nullopt, weston.client_environment());
        const bool shown = kit::wait_until(
            [&] {
                const std::optional<kit::Image> output = kit::grab(server.display(), weston.window(), 0, 0, a.width,
                                                                   a.height);
                return !program.running() || (output && kit::find_display_area(*output, 1));
            },
            10s);
        if (!shown || !program.running()) throw std::runtime_error("the viewer showed no window in weston");
        sleep(1);
        hwm.push_back(status_bytes(program.pid(), "VmHWM"));
    }
    return median(hwm);
}

// Peak resident memory of the viewer program on a desktop that asks for `scale`, after a
// second of animation; the median of three starts.
double viewer_hwm_at_scale(const std::string& viewer, int scale) {
    using namespace std::chrono_literals;
    kit::XServer server;
    server.set_desktop_dpi(96 * scale);
    kit::move_pointer(server.display(), kit::XServer::screen_width - 1, kit::XServer::screen_height - 1);
    std::vector<double> hwm;
    for (int r = 0; r < 3; ++r) {
        kit::Program program(viewer, server.display_name());
        if (!program.wait_for_window(server.display(), 10s)) throw std::runtime_error("the viewer showed no window");
        sleep(1);
        hwm.push_back(status_bytes(program.pid(), "VmHWM"));
    }
    return median(hwm);
}

// The Windows program under Wine beside the Linux program, both seen from outside in one X
// server, round by round: start-up to the first frame, and passes per second at k = 0 counted
// as drawings of the whole frame area (one a pass) with the pointer at the fastest spot.
struct BesideLinux {
    double linux_startup_ms = 0, wine_startup_ms = 0, linux_k0 = 0, wine_k0 = 0;
};

double passes_per_second_at_k0(kit::XServer& server, const std::vector<std::string>& command,
                               const kit::Environment& env) {
    using namespace std::chrono_literals;
    kit::Program program(command, server.display_name(), env);
    const std::optional<Window> window = program.wait_for_window(server.display(), 30s);
    if (!window) throw std::runtime_error(command.back() + ": no window within 30 s");
    // The motion reaches the program once its window is on screen and it pumps its events.
    sleep(1);
    kit::move_pointer_to(server.display(), *window, display_area::border + 10, display_area::border + 10);
    kit::move_pointer_to(server.display(), *window, display_area::border, display_area::border);
    sleep(1);
    kit::FrameWatch watch(server.display(), *window);
    watch.look();
    const std::int64_t from = now_ns();
    int draws = 0;
    while (now_ns() - from < 3'000'000'000LL) {
        usleep(20'000);  // the program's own processor time stays its own
        draws += watch.look().draws;
    }
    return draws / (static_cast<double>(now_ns() - from) * 1e-9);
}

BesideLinux windows_beside_linux(const std::string& viewer, const std::string& exe, const std::string& booted) {
    // Windows always has a window manager, and Wine's windows take no pointer input without one.
    kit::XServer server(kit::WindowManager::openbox);
    kit::move_pointer(server.display(), kit::XServer::screen_width - 1, kit::XServer::screen_height - 1);
    kit::WinePrefix wine(booted);
    watch_first_frame(server, wine.command(exe), wine.environment());  // Wine's server and services start once
    std::vector<double> ls, ws, lk, wk;
    for (int r = 0; r < 5; ++r) {
        const FirstFrame a = watch_first_frame(server, viewer);
        ls.push_back(static_cast<double>(a.seen_ns - a.started_ns) * 1e-6);
        const FirstFrame b = watch_first_frame(server, wine.command(exe), wine.environment());
        ws.push_back(static_cast<double>(b.seen_ns - b.started_ns) * 1e-6);
    }
    for (int r = 0; r < 3; ++r) {
        lk.push_back(passes_per_second_at_k0(server, {viewer}, {}));
        wk.push_back(passes_per_second_at_k0(server, wine.command(exe), wine.environment()));
    }
    return {median(ls), median(ws), median(lk), median(wk)};
}

double file_bytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    const double size = static_cast<double>(std::ftell(f));
    std::fclose(f);
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    const char* scale = std::getenv(scale_variable);
    if (scale != nullptr || std::getenv(wayland_variable) != nullptr) {
        Holders images;
        if (const std::string e = decode_holders(embedded_frames(), images); !e.empty()) return 1;
        try {
            return scale != nullptr ? passes_at_scale(std::atoi(scale), images) : passes_under_weston(images);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "torvane_bench: %s\n", e.what());
            return 1;
        }
    }
    if (argc == 5 && std::string(argv[1]) == "--windows") {
        // torvane_bench --windows LINUX_VIEWER WINDOWS_BUILD BOOTED_WINE_PREFIX
        try {
            const std::string build = argv[3];
            const BesideLinux w = windows_beside_linux(argv[2], build + "/torvane.exe", argv[4]);
            const std::string setup = build + "/torvane-" TORVANE_VERSION "-win64-setup.exe";
            std::ostringstream o;
            o << "| Figure | Windows (under Wine 8) | Linux, same run |\n|---|---|---|\n";
            o << "| Start-up: process start to first frame on screen | " << fmt("%.1f ms", w.wine_startup_ms) << " | "
              << fmt("%.1f ms", w.linux_startup_ms) << " |\n";
            o << "| Passes/s at k = 0, seen from outside | " << grouped(w.wine_k0) << " | " << grouped(w.linux_k0)
              << " |\n";
            o << "| torvane.exe | " << grouped(file_bytes(build + "/torvane.exe")) << " bytes | – |\n";
            o << "| Installer | " << grouped(file_bytes(setup)) << " bytes | – |\n";
            std::fputs(o.str().c_str(), stdout);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "torvane_bench: %s\n", e.what());
            return 1;
        }
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s VIEWER STARTUP_FLOOR STARTUP_PROBE  (under X; see scripts/bench.sh)\n",
                     argv[0]);
        return 2;
    }
    const std::string viewer = argv[1], floor = argv[2], probe = argv[3];
    for (const std::string& file : {viewer, floor, probe}) {
        if (access(file.c_str(), R_OK) != 0) {
            std::fprintf(stderr, "torvane_bench: cannot read %s\n", file.c_str());
            return 2;
        }
    }
    try {
        Holders images;
        if (const std::string e = decode_holders(embedded_frames(), images); !e.empty()) throw std::runtime_error(e);
        auto server = std::make_unique<kit::XServer>();
        // The loops below open their windows on it too.
        setenv("DISPLAY", server->display_name().c_str(), 1);
        // Away from every window: a motion over the viewer's would change its speed.
        kit::move_pointer(server->display(), kit::XServer::screen_width - 1, kit::XServer::screen_height - 1);

        progress("start-up and memory (from outside, alternating viewer and floor)");
        const Startup st = measure_startup(*server, viewer, floor, probe, 15);

        // From here on the loops run in this process, on the real SdlPlatform.
        loops::Viewer view(images);
        loops::BareLoop bare(images);
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11") throw std::runtime_error("SDL is not on X11");

        progress("one pass at k = 0 against the bare loop");
        const PassRates k0 = measure_passes(view, bare);
        const double k0_rate = k0.viewer, bare_k0_rate = k0.bare;

        progress("Delay from k = 10^3 to 10^8, and passes at k = 10^6 and 10^4");
        // Round by round, so that a busy spell of the machine touches every figure alike.
        struct Row {
            float k;
            std::vector<double> ns;
        };
        std::vector<Row> rows;
        for (float k : {1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f}) rows.push_back({k, {}});
        constexpr std::size_t at_1e6 = 3;
        std::vector<double> rate_1e6, rate_1e4, bare_1e6, bare_1e4, ratio_1e6, ratio_1e4;
        for (int r = 0; r < 3; ++r) {
            for (Row& row : rows) row.ns.push_back(delay_ns_per_count(row.k, 0.2));
            // k = x * 20 * y, from pointer positions a user can reach.
            rate_1e6.push_back(view.run({100, 500, 2, 30, false}).passes_per_second(30));
            bare_1e6.push_back(bare.run(2, 30, delay_counts(1e6f)).passes_per_second(30));
            rate_1e4.push_back(view.run({1, 500, 5, 600, false}).passes_per_second(600));
            bare_1e4.push_back(bare.run(5, 600, delay_counts(1e4f)).passes_per_second(600));
            ratio_1e6.push_back(bare_1e6.back() / rate_1e6.back());
            ratio_1e4.push_back(bare_1e4.back() / rate_1e4.back());
        }
        const double ns_per_count = median(rows[at_1e6].ns);
        double min_ns = median(rows.front().ns);
        for (const Row& r : rows) min_ns = std::min(min_ns, median(r.ns));

        progress("one pass at k = 0 at display scale 2, in a second run of this benchmark");
        const PassRates k0_scale2 = measure_passes_in_second_run(scale_variable, "2");
        progress("peak memory at display scale 2");
        const double hwm_scale2 = viewer_hwm_at_scale(viewer, 2);
        progress("one pass at k = 0 and peak memory as a Wayland client of weston, in a third run");
        const PassRates k0_wayland = measure_passes_in_second_run(wayland_variable, "1");
        const double hwm_wayland = viewer_hwm_under_weston(viewer);

        progress("allocations over 10,000 passes");
        const loops::Result allocs = view.run({0, 0, 10, 10000, true});
        const loops::Result bare_allocs = bare.run(10, 10000, 0, true);

        char date[16];
        const std::time_t t = std::time(nullptr);
        std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&t));
        double load[3] = {};
        getloadavg(load, 3);

        std::ostringstream o;
        o << "Measured " << date << " under Xvfb (" << SDL_GetCurrentVideoDriver() << ", "
          << sysconf(_SC_NPROCESSORS_ONLN) << " cores, load " << fmt("%.2f", load[0])
          << "). Each figure is the median of repeated runs interleaved with its floor's; Ratio is the viewer's "
             "time over the floor's, the median of the paired runs' ratios.\n\n";
        o << "| Figure | Measured | Floor | Ratio | Goal |\n|---|---|---|---|---|\n";
        o << "| Start-up: process start to first frame on screen | " << fmt("%.1f ms", st.viewer_ms) << " | "
          << fmt("%.1f ms", st.floor_ms)
          << ": minimal program, TurboJPEG decode of the 24 pictures + SDL init, window, first update | "
          << fmt("%.2f", st.ratio) << " | ≤ 1.3 |\n";
        o << "| One pass at k = 0 (show picture + event pump) | " << grouped(k0_rate) << " passes/s ("
          << fmt("%.0f µs", 1e6 / k0_rate) << ") | " << grouped(bare_k0_rate) << " passes/s ("
          << fmt("%.0f µs", 1e6 / bare_k0_rate) << "): bare blit + window-surface update | " << fmt("%.2f", k0.ratio)
          << " | ≤ 1.1 and ≥ 3,000 passes/s |\n";
        o << "| One pass at k = 0, display scale 2 (Xft.dpi 192: 1024 x 768 window) | " << grouped(k0_scale2.viewer)
          << " passes/s (" << fmt("%.0f µs", 1e6 / k0_scale2.viewer) << ") | " << grouped(k0_scale2.bare)
          << " passes/s (" << fmt("%.0f µs", 1e6 / k0_scale2.bare)
          << "): bare blit of the same 1016 x 764 pixels, enlarged beforehand, + window-surface update | "
          << fmt("%.2f", k0_scale2.ratio) << " | ≤ 1.1 |\n";
        o << "| One pass at k = 0, Wayland (weston, pixman, in Xvfb; SDL's window surface through its renderer) | "
          << grouped(k0_wayland.viewer) << " passes/s (" << fmt("%.0f µs", 1e6 / k0_wayland.viewer) << ") | "
          << grouped(k0_wayland.bare) << " passes/s (" << fmt("%.0f µs", 1e6 / k0_wayland.bare)
          << "): bare blit + window-surface update, same surface | " << fmt("%.2f", k0_wayland.ratio) << " | ≤ 1.1 |\n";
        o << "| Delay, per count | " << fmt("%.1f ns", ns_per_count) << " | – | – | k = 1,000,000 ≈ 15 passes/s |\n";
        o << "| Passes/s at k = 1,000,000 | " << fmt("%.2f", median(rate_1e6)) << " | " << fmt("%.2f", median(bare_1e6))
          << ": bare loop + the same busy wait | " << fmt("%.2f", median(ratio_1e6)) << " | about 15 |\n";
        o << "| Passes/s at k = 10,000 | " << grouped(median(rate_1e4)) << " | " << grouped(median(bare_1e4))
          << ": bare loop + the same busy wait | " << fmt("%.2f", median(ratio_1e4)) << " | – |\n";
        o << "| Allocations per pass (10,000 passes at k = 0, after the fill) | "
          << fmt("%.2f", (allocs.news + allocs.mallocs) / 10000.0) << " (" << allocs.news << " new, " << allocs.mallocs
          << " malloc in all) | " << fmt("%.2f", (bare_allocs.news + bare_allocs.mallocs) / 10000.0) << ": bare loop ("
          << bare_allocs.news << " new, " << bare_allocs.mallocs << " malloc) | – | 0 |\n";
        o << "| Peak resident memory (VmHWM) of the running viewer | " << fmt("%.1f MiB", st.viewer_hwm / MiB) << " | "
          << fmt("%.1f MiB", st.floor_hwm / MiB) << ": minimal program; the 24 pictures alone "
          << fmt("%.1f MiB", frame_count * sizeof(std::uint32_t) * Picture::width * Picture::height / MiB) << " | "
          << fmt("%.2f", st.viewer_hwm / st.floor_hwm) << " | < 40 MiB |\n";
        o << "| Peak resident memory (VmHWM) of the running viewer at display scale 2 | "
          << fmt("%.1f MiB", hwm_scale2 / MiB) << " | – | – | < 40 MiB |\n";
        o << "| Peak resident memory (VmHWM) of the running viewer, Wayland (weston) | "
          << fmt("%.1f MiB", hwm_wayland / MiB) << " | – | – | < 40 MiB |\n";

        o << "\nDelay's cost against its spin count k (linear means the same ns per count throughout):\n\n";
        o << "| k | counts | time per Delay | ns per count | / lowest |\n|---|---|---|---|---|\n";
        for (const Row& r : rows) {
            const double ns = median(r.ns);
            o << "| " << grouped(r.k) << " | " << grouped(static_cast<double>(delay_counts(r.k))) << " | "
              << fmt("%.3f ms", ns * static_cast<double>(delay_counts(r.k)) * 1e-6) << " | " << fmt("%.1f", ns) << " | "
              << fmt("%.2f", ns / min_ns) << " |\n";
        }

        o << "\nWhere start-up goes (medians of each step; the viewer's steps come from separate starts with "
             "a timing probe preloaded, which wraps its TurboJPEG and SDL calls):\n\n";
        o << "| Step | Viewer | Share | Floor | Share |\n|---|---|---|---|---|\n";
        const auto step = [&](const char* name, double v, double f) {
            const Steps& a = st.viewer;
            const Steps& b = st.floor;
            const double vt = a.to_decode + a.decode + a.init + a.window + a.first_frame + a.seen;
            const double ft = b.to_decode + b.decode + b.init + b.window + b.first_frame + b.seen;
            o << "| " << name << " | " << fmt("%.1f ms", v) << " | " << fmt("%.0f %%", 100 * v / vt) << " | "
              << fmt("%.1f ms", f) << " | " << fmt("%.0f %%", 100 * f / ft) << " |\n";
        };
        step("Process start and libraries, to decoding", st.viewer.to_decode, st.floor.to_decode);
        step("Decoding the 24 pictures", st.viewer.decode, st.floor.decode);
        step("SDL_Init", st.viewer.init, st.floor.init);
        step("Window and surface (the viewer also paints it, hidden)", st.viewer.window, st.floor.window);
        step("To the first frame handed to X (the viewer: show, wait, fill)", st.viewer.first_frame,
             st.floor.first_frame);
        step("On to seen on screen by the watch", st.viewer.seen, st.floor.seen);
        step("Everything but decoding",
             st.viewer.to_decode + st.viewer.init + st.viewer.window + st.viewer.first_frame + st.viewer.seen,
             st.floor.to_decode + st.floor.init + st.floor.window + st.floor.first_frame + st.floor.seen);
        o << "\nThe watch saw the viewer's Image1 itself in " << st.viewer_saw_image1 << " of " << st.rounds
          << " starts";
        if (st.viewer_saw_image1 < st.rounds)
            o << "; in the others it saw the next frame, which replaces Image1 as soon as the table is filled";
        o << ".\n";
        std::fputs(o.str().c_str(), stdout);
        std::fflush(stdout);
        // The viewer's window system state is not torn down; only the X server is ended.
        server.reset();
        std::_Exit(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane_bench: %s\n", e.what());
        return 1;
    }
}
