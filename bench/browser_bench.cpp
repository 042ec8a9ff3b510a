// torvane_browser_bench WEB_BUILD FRAMES_DIR: the page's figures in Chromium, each beside its
// floor in the same run, printed as Markdown (progress goes to standard error). It runs
// Chromium in a private X server of its own through the test kit, at device scale factor 1:
//   start-up, from the navigation's start to the first frame on screen, beside a floor page that
//     decodes the 24 pictures with the browser's own decoder and draws one;
//   passes per second at k = 0 with a still picture (the rotation stopped), beside a bare loop
//     that draws the same picture each pass and takes the same turn as the program's pass with
//     nothing new to show (a zero-delay timer after the drawing, then the event pump's task),
//     and the bare loop with the task alone (all counted inside the page, logged to the console);
//   the page's weight, raw and gzip -9, in both forms, beside the 24 pictures' own bytes.
// WEB_BUILD is scripts/build-web.sh's folder, FRAMES_DIR the pictures the program carries.
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/browser.h"
#include "kit/frame_watch.h"
#include "kit/input.h"
#include "kit/program.h"
#include "kit/screen.h"
#include "kit/wait.h"
#include "kit/x_server.h"
#include "measure.h"
#include "window/display_area.h"

namespace fs = std::filesystem;
using bench::median;
using namespace std::chrono_literals;

namespace {

// The browser's window covers the screen; the page centres the program's canvas in it.
constexpr int screen_width = 1024;
constexpr int screen_height = 768;
// Page and console both: Chromium writes what the pages log to its standard error.
const std::vector<std::string> logging{"--enable-logging=stderr"};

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

// The pages of one run in a folder of their own: the program's site/ form as built, the same
// page with the pass counter loaded first, this benchmark's pages, and the pictures the floor
// page decodes. Removed afterwards.
class Pages {
public:
    Pages(const fs::path& web_build, const fs::path& frames) {
        char folder[] = "/tmp/torvane-browser-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make the pages' folder");
        dir_ = folder;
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
    ~Pages() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// The floor page's query: what to do, and the program's geometry at scale 1.
std::string floor_page(const char* mode) {
    return std::string("browser_floor.html?mode=") + mode +
           "&scale=1&width=" + std::to_string(display_area::client_width) +
           "&height=" + std::to_string(display_area::client_height) + "&border=" + std::to_string(display_area::border);
}

// What a page logged to the console, through the browser's standard error.
std::vector<std::smatch> logged(kit::Program& browser, const std::regex& line, std::size_t from = 0) {
    const std::string& text = browser.error_output();
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), line);
         it != std::sregex_iterator(); ++it)
        found.push_back(*it);
    return found;
}

Window browser_window(kit::XServer& x, kit::Browser& browser) {
    const std::optional<Window> w = browser.program().wait_for_window(x.display(), 30s);
    if (!w) throw std::runtime_error("Chromium showed no window: " + browser.program().error_output());
    return *w;
}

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

// One start: a fresh browser opens the launch page, which goes to `url`; milliseconds from
// the start of that navigation to the first of the 24 pictures on screen at `origin`.
double navigation_to_first_frame(kit::XServer& x, const std::string& launch, const std::string& url,
                                 kit::Origin origin) {
    kit::Browser browser(kit::Engine::chromium, x, launch + "?" + url, 1, screen_width, screen_height, logging);
    const Window window = browser_window(x, browser);
    kit::FrameWatch watch(x.display(), window, 1, origin);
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
    kit::wait_until([&] { return !(at = logged(browser.program(), navigating)).empty(); }, 10s);
    if (at.empty()) throw std::runtime_error("the launch page logged no navigation");
    return seen - std::stod(at.front()[1]);
}

// Passes per second of a page that logs "passes N in T ms" each second, over `seconds` after
// the first two; with the program's page, the pointer at the top-left of its frame area (k = 0)
// and the rotation stopped, so that every pass shows the same picture: a rotation's passes wait
// for the display's frames.
double passes_per_second(kit::XServer& x, const std::string& url, bool program, int seconds) {
    kit::Browser browser(kit::Engine::chromium, x, url, 1, screen_width, screen_height, logging);
    const Window window = browser_window(x, browser);
    if (program) {
        const kit::Origin o = await_display_area(x, window);
        // The loop sets its start-up pace only once the frame table is filled, over any pointer
        // motion before: the pointer moves once the rotation has begun.
        kit::FrameWatch watch(x.display(), window, 1, o);
        const auto deadline = kit::Clock::now() + 30s;
        while (watch.look().frame <= 0)
            if (!watch.await_draw(deadline)) throw std::runtime_error("the program's rotation never began");
        XSetInputFocus(x.display(), window, RevertToParent, CurrentTime);
        // A motion that changes the position, then the spot itself.
        kit::move_pointer_to(x.display(), window, o.x + display_area::border + 10, o.y + display_area::border + 10);
        kit::move_pointer_to(x.display(), window, o.x + display_area::border, o.y + display_area::border);
        kit::type_key(x.display(), XK_asterisk);
    }
    const std::regex line("passes ([0-9]+) in ([0-9.]+) ms");
    kit::wait_until([&] { return logged(browser.program(), line).size() >= 2; }, 30s);
    const std::size_t from = browser.program().error_output().size();
    std::vector<double> rates;
    kit::wait_until(
        [&] {
            rates.clear();
            for (const std::smatch& m : logged(browser.program(), line, from))
                rates.push_back(std::stod(m[1]) * 1000 / std::stod(m[2]));
            return rates.size() >= static_cast<std::size_t>(seconds);
        },
        std::chrono::seconds(seconds * 3));
    if (rates.empty()) throw std::runtime_error(url + ": no passes logged");
    return median(rates);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WEB_BUILD FRAMES_DIR  (see bench/CMakeLists.txt)\n", argv[0]);
        return 2;
    }
    try {
        const fs::path build = argv[1], frames = argv[2];
        const fs::path single = fs::absolute(build / "torvane.html");
        if (!fs::exists(single) || !fs::exists(build / "site" / "torvane.wasm"))
            throw std::runtime_error("no page in " + build.string() + ": build it with scripts/build-web.sh");
        Pages pages(build, frames);
        kit::StaticServer server(pages.dir().string());
        kit::XServer x(kit::WindowManager::none, screen_width, screen_height);
        kit::move_pointer(x.display(), screen_width - 1, screen_height - 1);

        progress("where the page puts its display area");
        kit::Origin origin;
        {
            kit::Browser browser(kit::Engine::chromium, x, server.url("torvane.html"), 1, screen_width, screen_height);
            origin = await_display_area(x, browser_window(x, browser));
        }

        progress("start-up: navigation to the first frame on screen, floor page, site/ and single file in turn");
        const std::string http_launch = server.url("browser_launch.html");
        const std::string file_launch = kit::file_url((pages.dir() / "browser_launch.html").string());
        std::vector<double> floor_ms, site_ms, single_ms, site_ratio, single_ratio;
        for (int round = 0; round < 7; ++round) {
            floor_ms.push_back(navigation_to_first_frame(x, http_launch, floor_page("start"), {}));
            site_ms.push_back(navigation_to_first_frame(x, http_launch, "torvane.html", origin));
            single_ms.push_back(navigation_to_first_frame(x, file_launch, kit::file_url(single.string()), origin));
            site_ratio.push_back(site_ms.back() / floor_ms.back());
            single_ratio.push_back(single_ms.back() / floor_ms.back());
        }

        progress("passes per second at k = 0 and the bare loop's, in turn");
        std::vector<double> program_rate, bare_rate, task_rate, pass_ratio;
        for (int round = 0; round < 3; ++round) {
            bare_rate.push_back(passes_per_second(x, server.url(floor_page("loop") + "&timer=1"), false, 5));
            program_rate.push_back(passes_per_second(x, server.url("counted.html"), true, 5));
            task_rate.push_back(passes_per_second(x, server.url(floor_page("loop")), false, 5));
            pass_ratio.push_back(bare_rate.back() / program_rate.back());
        }

        Weight site, pictures;
        for (const char* file : {"torvane.html", "torvane.js", "torvane.wasm"}) {
            const Weight w = weight(build / "site" / file);
            site.raw += w.raw;
            site.gzip += w.gzip;
        }
        for (int i = 1; i <= 24; ++i)
            pictures.raw += static_cast<double>(fs::file_size(frames / ("Image" + std::to_string(i) + ".jpg")));
        const Weight one = weight(single);

        double load[3] = {};
        getloadavg(load, 3);
        std::ostringstream o;
        o << "Chromium in Xvfb at device scale factor 1, " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, load "
          << fmt("%.2f", load[0]) << ". Medians of runs interleaved with the floor's; Ratio is the median of the "
          << "paired runs' ratios of time.\n\n";
        o << "| Figure | Measured | Floor | Ratio | Goal |\n|---|---|---|---|---|\n";
        const std::string floor_start = fmt("%.0f ms", median(floor_ms)) +
                                        ": a page that decodes the 24 JPEGs with the browser's decoder "
                                        "(fetch + createImageBitmap, over http) and draws one on a canvas";
        o << "| Start-up, navigation to first frame on screen: single file from file:// | "
          << fmt("%.0f ms", median(single_ms)) << " | " << floor_start << " | " << fmt("%.2f", median(single_ratio))
          << " | ≤ 1.5 |\n";
        o << "| Start-up, navigation to first frame on screen: site/ over http | " << fmt("%.0f ms", median(site_ms))
          << " | " << floor_start << " | " << fmt("%.2f", median(site_ratio)) << " | ≤ 1.5 |\n";
        o << "| One pass at k = 0, still picture (counted in the page) | " << grouped(median(program_rate))
          << " passes/s (" << fmt("%.0f µs", 1e6 / median(program_rate)) << ") | " << grouped(median(bare_rate))
          << " passes/s (" << fmt("%.0f µs", 1e6 / median(bare_rate))
          << "): putImageData of the same picture, then the same turn (a zero-delay timer after the drawing, then the "
             "task) | "
          << fmt("%.2f", median(pass_ratio)) << " | ≤ 1.2 |\n";
        o << "| The same bare loop without the timer (the task alone) | " << grouped(median(task_rate)) << " passes/s ("
          << fmt("%.0f µs", 1e6 / median(task_rate)) << ") | | | |\n";
        o << "| Page weight, site/ (html + js + wasm), gzip -9 | " << grouped(site.gzip) << " bytes (raw "
          << grouped(site.raw) << ") | the 24 pictures: " << grouped(pictures.raw) << " bytes | "
          << fmt("%.2f", site.gzip / pictures.raw) << " (raw " << fmt("%.2f", site.raw / pictures.raw)
          << ") | ≤ 1.15 |\n";
        o << "| Page weight, single file, gzip -9 | " << grouped(one.gzip) << " bytes (raw " << grouped(one.raw)
          << ") | the 24 pictures: " << grouped(pictures.raw) << " bytes | " << fmt("%.2f", one.gzip / pictures.raw)
          << " (raw " << fmt("%.2f", one.raw / pictures.raw) << ") | ≤ 1.4 |\n";
        std::fputs(o.str().c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane_browser_bench: %s\n", e.what());
        return 1;
    }
}
