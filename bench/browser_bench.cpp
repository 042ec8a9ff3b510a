// torvane_browser_bench WEB_BUILD FRAMES_DIR [ENGINE...]: the page's figures in each browser
// engine (chromium, firefox, webkit; all three unless named), each beside its floor taken in the
// same run and engine, printed as Markdown with a column per engine (progress goes to standard
// error). Each engine runs in a private X server of its own through the test kit, at device
// pixel ratio 1 (WebKit under openbox, which it needs to go full screen):
//   start-up, from the navigation's start to the first frame on screen, beside a floor page that
//     decodes the 24 pictures with the browser's own decoder and draws one;
//   passes per second at k = 0 with a still picture (the rotation stopped), beside a bare loop
//     that shows the same picture and takes the same turn each pass as the program's event pump,
//     both counted by that turn inside the page (browser_count.js) and logged to the console;
//   Delay's cost per count in the engine's WebAssembly, from the program's own passes with the
//     rotation stopped: (a pass with the pointer where Delay is longest - a pass at k = 0) / its
//     counts, beside the native build's cost per count at the same spin count, measured in this
//     process right before and after each page; the fastest of each, as load only slows a busy wait;
//   the page's weight, raw and gzip -9, in both forms, beside the 24 pictures' own bytes.
// WEB_BUILD is scripts/build-web.sh's folder, FRAMES_DIR the pictures the program carries.
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/delay.h"
#include "delay_cost.h"
#include "input/pointer.h"
#include "kit/browser.h"
#include "kit/frame_watch.h"
#include "kit/input.h"
#include "kit/program.h"
#include "kit/scratch_folder.h"
#include "kit/screen.h"
#include "kit/wait.h"
#include "kit/x_server.h"
#include "measure.h"
#include "window/display_area.h"

namespace fs = std::filesystem;
using bench::median;
using kit::Engine;
using namespace std::chrono_literals;

namespace {

// The browser's window covers the screen; the page centres the program's canvas in it.
constexpr int screen_width = 1024;
constexpr int screen_height = 768;

// Client-area pixels of the display area at scale 1: the inner area's top-left, where k = 0,
// and its bottom-right, where the pointer gives Delay its longest wait.
constexpr int fast_x = display_area::border, fast_y = display_area::border;
constexpr int slow_x = display_area::border + display_area::inner_width - 1;
constexpr int slow_y = display_area::client_height - 1;

void progress(const std::string& what) { std::fprintf(stderr, "torvane_browser_bench: %s\n", what.c_str()); }

std::string fmt(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string grouped(double value) {
    std::string digits = std::to_string(static_cast<long long>(value + 0.5)), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

double epoch_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double load_now() {
    double load[3] = {};
    getloadavg(load, 3);
    return load[0];
}

// The spin count the program sets with the pointer at a client-area pixel at scale 1, by its own rules.
float spin_count_at(int x, int y) {
    const display_area::UserPoint u = display_area::to_user_units(x, y, 1);
    AnimationState s;
    s.nm = 0;
    mouse_move(s, u.x, u.y);
    return s.k;
}

// The pages of one run in a folder of their own: the program's site/ form as built, the same
// page with the pass counter loaded first, this benchmark's pages, and the pictures the floor
// page decodes. Removed afterwards.
class Pages {
public:
    Pages(const fs::path& web_build, const fs::path& frames) : dir_("torvane-browser-bench") {
        for (const char* file : {"torvane.html", "torvane.js", "torvane.wasm"})
            fs::create_symlink(fs::absolute(web_build / "site" / file), dir_ / file);
        for (const char* file : {"browser_count.js", "browser_floor.html", "browser_launch.html"})
            fs::create_symlink(fs::path(TORVANE_BENCH_DIR) / file, dir_ / file);
        for (int i = 1; i <= 24; ++i) {
            const std::string name = "Image" + std::to_string(i) + ".jpg";
            fs::create_symlink(fs::absolute(frames / name), dir_ / name);
        }
        std::ifstream in(web_build / "site" / "torvane.html");
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t head = page.find("<head>");
        if (head == std::string::npos) throw std::runtime_error("the page has no <head>");
        page.insert(head + 6, "\n<script src=\"browser_count.js\"></script>");
        std::ofstream(dir_ / "counted.html") << page;
    }
    const fs::path& dir() const { return dir_.path(); }

private:
    kit::ScratchFolder dir_;
};

// The floor page's query: what to do, and the program's geometry at scale 1.
std::string floor_page(const char* mode) {
    return std::string("browser_floor.html?mode=") + mode +
           "&scale=1&width=" + std::to_string(display_area::client_width) +
           "&height=" + std::to_string(display_area::client_height) + "&border=" + std::to_string(display_area::border);
}

// A browser at density 1 covering the screen, writing its pages' console among its output.
struct Session {
    Session(Engine engine, kit::XServer& x, const std::string& url)
        : browser(engine, x, url, 1, screen_width, screen_height, false, {}, true) {
        const std::optional<Window> w = browser.program().wait_for_window(x.display(), 30s);
        if (!w) throw std::runtime_error(name_of(engine) + " showed no window: " + browser.program().error_output());
        window = *w;
    }
    // The console's lines that match `line`, from `from` (a length of page_console()) on.
    std::vector<std::smatch> logged(const std::regex& line, std::size_t from = 0) {
        const std::string& text = browser.page_console();
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), line);
             it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        return found;
    }

    kit::Browser browser;
    Window window = 0;
};

// Where the program's page puts its display area in the browser's window.
kit::Origin await_display_area(kit::XServer& x, Window window) {
    std::optional<kit::Origin> found;
    kit::wait_until(
        [&] {
            XWindowAttributes a;
            if (XGetWindowAttributes(x.display(), window, &a) == 0) return false;
            const std::optional<kit::Image> page = kit::grab(x.display(), window, 0, 0, a.width, a.height);
            if (page) found = kit::find_display_area(*page, 1);
            return found.has_value();
        },
        30s);
    if (!found) throw std::runtime_error("the page never showed its display area");
    return *found;
}

// `text` with everything but letters, digits and -._~ percent-encoded, as a query's value.
// MiniBrowser took a file:// address whose query held another one plainly for no page at all.
std::string encoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// One start: a fresh browser opens the launch page, which goes to `url`; milliseconds from
// the start of that navigation to the first of the 24 pictures on screen at `origin`.
double navigation_to_first_frame(Engine engine, kit::XServer& x, const std::string& launch, const std::string& url,
                                 kit::Origin origin) {
    Session page(engine, x, launch + "?" + encoded(url));
    kit::FrameWatch watch(x.display(), page.window, 1, origin);
    const auto deadline = kit::Clock::now() + 30s;
    double seen = 0;
    for (;;) {
        if (watch.look().frame >= 0) {
            seen = epoch_ms();
            break;
        }
        if (!watch.await_draw(deadline)) throw std::runtime_error(url + ": no picture within 30 s");
    }
    const std::regex navigating("navigating at ([0-9.]+)");
    std::vector<std::smatch> at;
    kit::wait_until([&] { return !(at = page.logged(navigating)).empty(); }, 10s);
    if (at.empty()) throw std::runtime_error("the launch page logged no navigation");
    return seen - std::stod(at.front()[1]);
}

// What browser_count.js logs each second: "passes N in T ms by TURN".
const std::regex passes_line("passes ([0-9]+) in ([0-9.]+) ms by ([A-Za-z.]+)");

// Milliseconds per pass and the turn the passes took, over `lines` of the counter's lines after
// the next two (a change of pace settles in them; so does a just-in-time compiler's top tier).
struct Passes {
    double ms = 0;
    double fastest_ms = 0;  // the least disturbed of the lines
    std::string turn;
};

Passes time_passes(Session& page, int lines) {
    const std::size_t start = page.browser.page_console().size();
    kit::wait_until([&] { return page.logged(passes_line, start).size() >= 2; }, 30s);
    const std::size_t from = page.browser.page_console().size();
    std::vector<double> ms;
    Passes p;
    kit::wait_until(
        [&] {
            ms.clear();
            for (const std::smatch& m : page.logged(passes_line, from)) {
                ms.push_back(std::stod(m[2]) / std::stod(m[1]));
                p.turn = m[3];
            }
            return ms.size() >= static_cast<std::size_t>(lines);
        },
        std::chrono::seconds(lines * 3 + 10));
    if (ms.empty()) throw std::runtime_error("no passes logged");
    p.ms = median(ms);
    p.fastest_ms = *std::min_element(ms.begin(), ms.end());
    return p;
}

// Waits until the page shows the same picture, drawn no more, for a second, typing `*` (stop,
// or one step when stopped) again should a key have been lost.
void await_still(kit::XServer& x, kit::FrameWatch& watch) {
    for (int tries = 0; tries < 3; ++tries) {
        kit::type_key(x.display(), XK_asterisk);
        const auto deadline = kit::Clock::now() + 10s;
        int frame = watch.look().frame;
        auto since = kit::Clock::now();
        while (kit::Clock::now() < deadline) {
            // Other repaints of the window end the wait too; only a look tells.
            watch.await_draw(kit::Clock::now() + 200ms);
            const kit::Sample seen = watch.look();
            if (seen.frame != frame || seen.draws > 0) {
                frame = seen.frame;
                since = kit::Clock::now();
            } else if (frame >= 0 && kit::Clock::now() - since >= 1s) {
                return;
            }
        }
    }
    throw std::runtime_error("the rotation did not stop");
}

// The program's own page with the rotation stopped: passes at k = 0, then with the pointer where
// Delay waits longest.
struct ProgramPasses {
    Passes fast, slow;
};

ProgramPasses program_passes(Engine engine, kit::XServer& x, const std::string& url) {
    Session page(engine, x, url);
    const kit::Origin o = await_display_area(x, page.window);
    // The loop sets its start-up pace only once the frame table is filled, over any pointer
    // motion before: the pointer moves once the rotation has begun.
    kit::FrameWatch watch(x.display(), page.window, 1, o);
    const auto deadline = kit::Clock::now() + 30s;
    while (watch.look().frame <= 0)
        if (!watch.await_draw(deadline)) throw std::runtime_error("the program's rotation never began");
    XSetInputFocus(x.display(), page.window, RevertToParent, CurrentTime);
    // A motion that changes the position, then the spot itself.
    kit::move_pointer_to(x.display(), page.window, o.x + fast_x + 10, o.y + fast_y + 10);
    kit::move_pointer_to(x.display(), page.window, o.x + fast_x, o.y + fast_y);
    await_still(x, watch);
    ProgramPasses p;
    p.fast = time_passes(page, 5);
    kit::move_pointer_to(x.display(), page.window, o.x + slow_x, o.y + slow_y);
    p.slow = time_passes(page, 5);
    return p;
}

// Bytes of a file, raw and gzip -9.
struct Weight {
    double raw = 0, gzip = 0;
};

Weight weight(const fs::path& file) {
    kit::Program gzip({"sh", "-c", "gzip -9 -c \"$0\" | wc -c", file.string()}, std::nullopt);
    if (!gzip.wait_for_exit(60s)) throw std::runtime_error("gzip did not end");
    return {static_cast<double>(fs::file_size(file)), std::stod(gzip.output())};
}

// One engine's figures: each list holds one value per start or round, taken in turn with its floor's.
struct Figures {
    Engine engine = Engine::chromium;
    std::vector<double> floor_ms, site_ms, single_ms, site_ratio, single_ratio;
    std::vector<double> bare_ms, program_ms, pass_ratio;  // a pass, bare loop and program
    std::vector<double> page_ns, native_ns, delay_ratio;  // Delay per count
    std::string turn;
    double load_from = 0, load_to = 0;
};

Figures measure(Engine engine, const Pages& pages, const kit::StaticServer& server, const fs::path& single) {
    Figures f;
    f.engine = engine;
    f.load_from = load_now();
    const std::string name = name_of(engine);
    kit::XServer x(engine == Engine::webkit ? kit::WindowManager::openbox : kit::WindowManager::none, screen_width,
                   screen_height);
    kit::move_pointer(x.display(), screen_width - 1, screen_height - 1);

    progress(name + ": where the page puts its display area");
    kit::Origin origin;
    {
        Session page(engine, x, server.url("torvane.html"));
        origin = await_display_area(x, page.window);
    }

    progress(name + ": start-up, navigation to the first frame on screen, floor page, site/ and single file in turn");
    const std::string http_launch = server.url("browser_launch.html");
    const std::string file_launch = kit::file_url((pages.dir() / "browser_launch.html").string());
    for (int round = 0; round < 7; ++round) {
        f.floor_ms.push_back(navigation_to_first_frame(engine, x, http_launch, floor_page("start"), {}));
        f.site_ms.push_back(navigation_to_first_frame(engine, x, http_launch, "torvane.html", origin));
        f.single_ms.push_back(
            navigation_to_first_frame(engine, x, file_launch, kit::file_url(single.string()), origin));
        f.site_ratio.push_back(f.site_ms.back() / f.floor_ms.back());
        f.single_ratio.push_back(f.single_ms.back() / f.floor_ms.back());
        progress(name + ": floor page " + fmt("%.0f ms", f.floor_ms.back()) + ", site/ " +
                 fmt("%.0f ms", f.site_ms.back()) + ", single file " + fmt("%.0f ms", f.single_ms.back()));
    }

    progress(name + ": passes at k = 0 beside the bare loop's, and Delay beside the native build's, in turn");
    const float slow_k = spin_count_at(slow_x, slow_y);
    const double slow_counts = static_cast<double>(delay_counts(slow_k));
    for (int round = 0; round < 3; ++round) {
        Passes bare;
        {
            Session page(engine, x, server.url(floor_page("loop")));
            bare = time_passes(page, 5);
        }
        // The native cost right before and after the page's, so that both meet much the same load.
        std::vector<double> native;
        const auto native_delay = [&] {
            for (int i = 0; i < 5; ++i) native.push_back(bench::delay_ns_per_count(slow_k, 0.2));
        };
        native_delay();
        const ProgramPasses program = program_passes(engine, x, server.url("counted.html"));
        native_delay();
        if (bare.turn != program.fast.turn)
            throw std::runtime_error("the bare loop took " + bare.turn + ", the program " + program.fast.turn);
        f.turn = program.fast.turn;
        f.bare_ms.push_back(bare.ms);
        f.program_ms.push_back(program.fast.ms);
        f.pass_ratio.push_back(program.fast.ms / bare.ms);
        // A busy wait only ever takes longer on a shared machine: each side's fastest.
        f.page_ns.push_back((program.slow.fastest_ms - program.fast.ms) * 1e6 / slow_counts);
        f.native_ns.push_back(*std::min_element(native.begin(), native.end()));
        f.delay_ratio.push_back(f.page_ns.back() / f.native_ns.back());
        progress(name + ": a pass " + fmt("%.1f µs", program.fast.ms * 1000) + ", bare loop " +
                 fmt("%.1f µs", bare.ms * 1000) + " (" + f.turn + "); slow pass " +
                 fmt("%.1f ms", program.slow.fastest_ms) + ", Delay " + fmt("%.1f ns", f.page_ns.back()) +
                 " a count, native " + fmt("%.1f ns", f.native_ns.back()));
    }
    f.load_to = load_now();
    return f;
}

// A figure beside its floor and their ratio, in one cell.
std::string beside(const std::string& measured, const std::string& floor, double ratio) {
    return measured + " beside " + floor + ": **" + fmt("%.2f", ratio) + "**";
}

std::string pass_text(double ms) { return grouped(1000 / ms) + "/s (" + fmt("%.0f µs", ms * 1000) + ")"; }

std::string table(const std::vector<Figures>& all) {
    std::ostringstream o;
    const auto row = [&](const std::string& figure, auto cell, const std::string& goal) {
        o << "| " << figure;
        for (const Figures& f : all) o << " | " << cell(f);
        o << " | " << goal << " |\n";
    };
    o << "| Figure";
    for (const Figures& f : all) o << " | " << name_of(f.engine);
    o << " | Goal |\n|---";
    for (std::size_t i = 0; i <= all.size(); ++i) o << "|---";
    o << "|\n";
    row(
        "Start-up, navigation to first frame, single file (file://), beside the floor page",
        [](const Figures& f) {
            return beside(fmt("%.0f ms", median(f.single_ms)), fmt("%.0f ms", median(f.floor_ms)),
                          median(f.single_ratio));
        },
        "≤ 1.5");
    row(
        "Start-up, navigation to first frame, `site/` (http), beside the floor page",
        [](const Figures& f) {
            return beside(fmt("%.0f ms", median(f.site_ms)), fmt("%.0f ms", median(f.floor_ms)), median(f.site_ratio));
        },
        "≤ 1.5");
    row(
        "Passes at k = 0, still picture, beside the bare loop",
        [](const Figures& f) {
            return beside(pass_text(median(f.program_ms)), pass_text(median(f.bare_ms)), median(f.pass_ratio));
        },
        "≤ 1.2");
    row(
        "`Delay` per count, beside the native build's",
        [](const Figures& f) {
            return beside(fmt("%.0f ns", median(f.page_ns)), fmt("%.0f ns", median(f.native_ns)),
                          median(f.delay_ratio));
        },
        "0.5–2");
    row(
        "The pass's turn", [](const Figures& f) { return "`" + f.turn + "`"; }, "");
    row(
        "Load (1 min) at the engine's start and end",
        [](const Figures& f) { return fmt("%.1f", f.load_from) + " – " + fmt("%.1f", f.load_to); }, "");
    return o.str();
}

Engine engine_named(const std::string& name) {
    if (name == "chromium") return Engine::chromium;
    if (name == "firefox") return Engine::firefox;
    if (name == "webkit") return Engine::webkit;
    throw std::invalid_argument("no engine " + name + " (chromium, firefox, webkit)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s WEB_BUILD FRAMES_DIR [chromium|firefox|webkit]...  (see bench/CMakeLists.txt)\n",
                     argv[0]);
        return 2;
    }
    try {
        const fs::path build = argv[1], frames = argv[2];
        std::vector<Engine> engines;
        for (int i = 3; i < argc; ++i) engines.push_back(engine_named(argv[i]));
        if (engines.empty()) engines = {Engine::chromium, Engine::firefox, Engine::webkit};
        const fs::path single = fs::absolute(build / "torvane.html");
        if (!fs::exists(single) || !fs::exists(build / "site" / "torvane.wasm"))
            throw std::runtime_error("no page in " + build.string() + ": build it with scripts/build-web.sh");
        Pages pages(build, frames);
        kit::StaticServer server(pages.dir().string());

        std::vector<Figures> all;
        for (const Engine e : engines) all.push_back(measure(e, pages, server, single));

        Weight site, pictures;
        for (const char* file : {"torvane.html", "torvane.js", "torvane.wasm"}) {
            const Weight w = weight(build / "site" / file);
            site.raw += w.raw;
            site.gzip += w.gzip;
        }
        for (int i = 1; i <= 24; ++i)
            pictures.raw += static_cast<double>(fs::file_size(frames / ("Image" + std::to_string(i) + ".jpg")));
        const Weight one = weight(single);

        char date[16];
        const std::time_t t = std::time(nullptr);
        std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&t));
        std::ostringstream o;
        o << "Measured " << date << " in Xvfb at device pixel ratio 1, " << sysconf(_SC_NPROCESSORS_ONLN)
          << " cores. Each figure is a median, beside its floor taken in turn with it in the same engine; the ratio "
             "(in bold) is the median of the paired ratios of time. Start-up: 7 starts of each; passes: 3 rounds of "
             "5 seconds; `Delay`: the fastest of the page's 5 seconds of slow passes and of the native build's 10 "
             "waits of 0.2 s right before and after them, at the same spin count ("
          << grouped(static_cast<double>(delay_counts(spin_count_at(slow_x, slow_y)))) << " counts).\n\n";
        o << table(all) << "\n";
        o << "| Page weight, gzip -9 | Measured | Floor | Ratio | Goal |\n|---|---|---|---|---|\n";
        o << "| `site/` (html + js + wasm) | " << grouped(site.gzip) << " bytes (raw " << grouped(site.raw)
          << ") | the 24 pictures: " << grouped(pictures.raw) << " bytes | " << fmt("%.2f", site.gzip / pictures.raw)
          << " (raw " << fmt("%.2f", site.raw / pictures.raw) << ") | ≤ 1.15 |\n";
        o << "| single file | " << grouped(one.gzip) << " bytes (raw " << grouped(one.raw)
          << ") | the 24 pictures: " << grouped(pictures.raw) << " bytes | " << fmt("%.2f", one.gzip / pictures.raw)
          << " (raw " << fmt("%.2f", one.raw / pictures.raw) << ") | ≤ 1.4 |\n";
        std::fputs(o.str().c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane_browser_bench: %s\n", e.what());
        return 1;
    }
}
