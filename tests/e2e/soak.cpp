// torvane_soak PROGRAM SECONDS [SEED]: a soak run, by hand (scripts/soak.sh). Runs the program
// in a private X server under a bounded stream of random keys, motions and clicks, samples its
// resident memory, and at the end reports whether the memory stayed flat and the program still
// answers. Exit status 0 only if both hold, 1 if not, 2 for a wrong call.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/frame_watch.h"
#include "kit/input.h"
#include "kit/program.h"
#include "kit/screen.h"
#include "kit/wait.h"
#include "kit/x_server.h"

namespace {

using namespace kit;

constexpr int shortest_soak_s = 20;
constexpr auto sample_every = 5s;
constexpr auto settled_after = 10s;  // the memory after this is the reference for "flat"
constexpr long flat_kib = 1024;      // how far the end may stray from that reference
// More than SDL's double-click time (500 ms) between clicks, in two zones hundreds of pixels
// apart: never a double click, however late the program reads them.
constexpr auto click_spacing = 700ms;

// Keys the program knows, and letters it ignores; never ESC.
const KeySym keys[] = {XK_plus,   XK_minus,       XK_asterisk,    XK_slash,     XK_space, XK_plus, XK_minus, XK_space,
                       XK_KP_Add, XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide, XK_a,     XK_q,    XK_x,     XK_z,
                       XK_5};

// The process state letter (R, S, D, Z ...) from /proc/PID/stat; '?' when it is gone.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(") ");
    return close == std::string::npos ? '?' : stat[close + 2];
}

std::string window_name(Display* d, Window w) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(d, w, &name) != 0 && name != nullptr) text = name;
    if (name != nullptr) XFree(name);
    return text;
}

struct Counts {
    int keys = 0, motions = 0, clicks = 0;
};

// The picture on screen after `settle` more of the program's passes have had time to come.
int frame_after(FrameWatch& watch, Clock::duration settle) {
    std::this_thread::sleep_for(settle);
    return watch.look().frame;
}

int soak(const std::string& program_path, int seconds, unsigned seed) {
    XServer server;
    Display* d = server.display();
    // Xvfb starts with the pointer mid-screen, where the window may appear and take it for a movement.
    move_pointer(d, XServer::screen_width - 1, XServer::screen_height - 1);
    Program program(program_path, server.display_name());
    const std::optional<Window> found = program.wait_for_window(d, 10s);
    if (!found) {
        std::fprintf(stderr, "soak: no window appeared; the program's stderr: %s\n", program.error_output().c_str());
        return 1;
    }
    const Window window = *found;
    // No window manager here to hand the focus over.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    FrameWatch watch(d, window);

    std::mt19937 random(seed);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Counts sent;
    std::vector<std::pair<int, long>> samples;  // seconds, VmRSS KiB
    long settled = -1, highest = 0;
    bool zone = false;
    const Clock::time_point start = Clock::now();
    Clock::time_point next_sample = start, last_click = start - click_spacing;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        if (!program.running()) {
            std::fprintf(stderr, "soak: the program ended after %.0f s: %s; its stderr: %s\n", seconds_since(start),
                         program.wait_for_exit(0s)->describe().c_str(), program.error_output().c_str());
            return 1;
        }
        if (Clock::now() >= next_sample) {
            const long rss = status_kib(program.pid(), "VmRSS").value_or(-1);
            samples.emplace_back(static_cast<int>(seconds_since(start)), rss);
            if (settled < 0 && Clock::now() - start >= settled_after) settled = rss;
            highest = std::max(highest, rss);
            next_sample += sample_every;
        }
        const int roll = uniform(0, 99);
        if (roll < 45) {
            type_key(d, keys[uniform(0, std::size(keys) - 1)]);
            ++sent.keys;
        } else if (roll < 92) {
            // Mostly close to the top-left corner, where the wait is short and passes are fast.
            const bool near_corner = uniform(0, 9) < 8;
            move_pointer_to(d, window, frame_x + uniform(0, near_corner ? 40 : frame_visible_width - 1),
                            frame_y + uniform(0, near_corner ? 40 : frame_visible_height - 1));
            ++sent.motions;
        } else if (Clock::now() - last_click > click_spacing) {
            zone = !zone;
            move_pointer_to(d, window, zone ? uniform(20, 80) : uniform(380, 480),
                            zone ? uniform(20, 80) : uniform(280, 360));
            click(d);
            last_click = Clock::now();
            ++sent.clicks;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(20, 90)));
    }
    const double elapsed = seconds_since(start);
    const long end_rss = status_kib(program.pid(), "VmRSS").value_or(-1);
    highest = std::max(highest, end_rss);
    if (settled < 0) settled = samples.back().second;

    // Still answering: "*" stops the animation (keys act in either pointer mode), so the
    // picture holds still; "+" then starts it again, so the picture changes.
    type_key(d, XK_asterisk);
    const int held_a = frame_after(watch, 1s);
    const int held_b = frame_after(watch, 500ms);
    type_key(d, XK_plus);
    int moved = held_b;
    wait_until([&] { return (moved = watch.look().frame) != held_b; }, 5s);
    const std::string name = window_name(d, window);
    const char state = process_state(program.pid());

    const bool flat = std::labs(end_rss - settled) <= flat_kib;
    const bool held = held_a >= 0 && held_a == held_b;
    const bool changed = moved >= 0 && moved != held_b;
    const bool answering = program.running() && state != 'D' && !name.empty() && held && changed;

    std::printf("soak: %.0f s, seed %u, %d events sent (%d keys, %d motions, %d clicks)\n", elapsed, seed,
                sent.keys + sent.motions + sent.clicks, sent.keys, sent.motions, sent.clicks);
    std::printf("memory (VmRSS, KiB): first sample %ld, after %lld s %ld, end %ld, max %ld\n", samples.front().second,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(settled_after).count()),
                settled, end_rss, highest);
    std::printf("memory flat (end within %ld KiB of the settled value): %s (%+ld KiB)\n", flat_kib, flat ? "yes" : "no",
                end_rss - settled);
    std::printf(
        "answering: %s (process state %c, window name \"%s\", still after \"*\": %s (%d, %d), "
        "changed after \"+\": %s (%d))\n",
        answering ? "yes" : "no", state, name.c_str(), held ? "yes" : "no", held_a, held_b, changed ? "yes" : "no",
        moved);
    std::ostringstream every_minute;
    for (std::size_t i = 0; i < samples.size(); i += 12)
        every_minute << ' ' << samples[i].first << "s:" << samples[i].second;
    std::printf("samples (every 60 s):%s end:%ld\n", every_minute.str().c_str(), end_rss);
    return flat && answering ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc >= 3 ? std::atoi(argv[2]) : 0;
    if (argc < 3 || argc > 4 || seconds < shortest_soak_s) {
        std::fprintf(stderr, "usage: %s PROGRAM SECONDS [SEED]   (SECONDS at least %d)\n", argv[0], shortest_soak_s);
        return 2;
    }
    const unsigned seed = argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                    : std::random_device{}();
    try {
        return soak(argv[1], seconds, seed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
