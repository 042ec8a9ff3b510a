// The page as an app: site/ installable, working with no network after one visit, taking a new
// version as a whole; its icons; and the policy that lets the page load nothing from elsewhere.
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "harness/scenario.h"
#include "kit/devtools.h"
#include "kit/scratch_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path web_build = TORVANE_WEB_BUILD;
const fs::path built_site = web_build / "site";
// Where a project page on a shared host lives: the app must work from any sub-path.
constexpr const char* sub_path = "/someone/torvane/";
constexpr const char* worker = "service-worker.js";
constexpr std::uint32_t page_background = TORVANE_PAGE_BACKGROUND;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quoted(const fs::path& p) {
    std::string s(1, '\'');
    s.append(p.string());
    s.push_back('\'');
    return s;
}

// A copy of the built site/ at `to`, its page's background `rgb` (the build's when 0), stamped by
// the build's own step (cmake/site_app.js) as the version it then is.
fs::path site_version(const fs::path& to, std::uint32_t rgb = 0) {
    fs::copy(built_site, to, fs::copy_options::recursive);
    if (rgb != 0) {
        const fs::path page = to / "torvane.html";
        std::string html = slurp(page);
        char from[8], into[8];
        std::snprintf(from, sizeof from, "#%06x", page_background);
        std::snprintf(into, sizeof into, "#%06x", rgb);
        const std::string css = std::string("background: ") + from + ";";
        const std::size_t at = html.find(css);
        if (at == std::string::npos) throw std::runtime_error("the page sets no " + css);
        html.replace(at, css.size(), std::string("background: ") + into + ";");
        std::ofstream(page, std::ios::binary) << html;
        const std::string stamp = std::string(TORVANE_NODE) + " " + quoted(TORVANE_SITE_APP) + " " + quoted(to) + " " +
                                  TORVANE_VERSION + " " + quoted(TORVANE_WORKER_TEMPLATE);
        if (std::system(stamp.c_str()) != 0) throw std::runtime_error("could not stamp the new version: " + stamp);
    }
    return to;
}

// The version a site's worker keeps, from its first line: const site = {"version":"…",…
std::string version_of(const fs::path& site) {
    std::smatch found;
    const std::string text = slurp(site / worker);
    if (!std::regex_search(text, found, std::regex(R"re("version":"([^"]+)")re")))
        throw std::runtime_error("no version in " + (site / worker).string());
    return found[1];
}

class App : public Scenario, public ::testing::WithParamInterface<Desktop> {
protected:
    // Waits until the page's service worker holds `site`: it has asked the server for every file
    // (the page itself asks for its html, script and WebAssembly too, if `page_loaded`), and,
    // where the page can be asked, it is the registration's active worker with none pending.
    // A worker is active only once its version is all in the cache, and only an active one
    // outlives the browser: one ended while installing serves nothing after a restart.
    void await_worker_holds(const fs::path& site, bool page_loaded) {
        std::string missing;
        const bool asked = wait_until(
            [&] {
                missing.clear();
                for (const auto& entry : fs::directory_iterator(site)) {
                    const std::string name = entry.path().filename().string();
                    if (name == worker) continue;
                    const bool page_asks = name == "torvane.html" || name == "torvane.js" || name == "torvane.wasm";
                    if (site_server().requests(name) < 1 + (page_loaded && page_asks ? 1 : 0)) missing += " " + name;
                }
                return missing.empty();
            },
            30s);
        if (!asked) throw std::runtime_error("the service worker never fetched" + missing);
        if (GetParam().engine == Engine::webkit) return await_wasm_from_worker();
        constexpr const char* settled =
            "navigator.serviceWorker.ready.then(r => !r.installing && !r.waiting && r.active.state)";
        std::string state;
        const bool active = wait_until([&] { return (state = page_value(settled)) == R"("activated")"; }, 30s);
        if (!active) throw std::runtime_error("the service worker fetched every file but is " + state);
    }

    // WebKit's automation cannot ask the page: there the worker is taken to be active once a
    // later visit's WebAssembly comes from it and not from the server. (Online, WebKit asks the
    // server for the html at every visit, worker or not.) Ending the browser cuts off an install,
    // and nothing tells when one ends, so each try leaves the page open twice as long.
    void await_wasm_from_worker() {
        const Clock::time_point end = Clock::now() + 60s;
        for (Clock::duration open = 1s;; open *= 2) {
            const int asked = site_server().requests("torvane.wasm");
            reopen_page();
            await_animation();
            if (site_server().requests("torvane.wasm") == asked) return;
            if (Clock::now() + open >= end)
                throw std::runtime_error("no visit's WebAssembly came from the service worker");
            std::this_thread::sleep_for(open);
        }
    }

    // The page's background, from the screen: the window's bottom-left corner.
    std::uint32_t background() {
        XWindowAttributes a;
        if (XGetWindowAttributes(display(), window(), &a) == 0) return 0;
        const std::optional<Image> corner = grab(display(), window(), 0, a.height - 1, 1, 1);
        return corner ? corner->at(0, 0) & 0xFFFFFF : 0;
    }

    // The program runs as at any start: its start-up rotation, then '*' stops it and steps it.
    void expect_program_runs(const std::string& when) {
        const Trace t = watch(changes(13));
        EXPECT_TRUE(t.changes().size() >= 13 && t.follows(stays(), turns(+1)))
            << when << ", the start-up rotation went wrong: " << t.against(stays(), turns(+1));
        stop_rotation(XK_asterisk);
        expect_step(
            XK_asterisk, [](int f) { return step(f, +1); }, when + ", '*' when stopped");
    }
};

TEST_P(App, WorksWithNoNetworkAfterOneVisit) {
    use_page_from(built_site.string(), sub_path);
    start_program(GetParam());
    await_animation();
    await_worker_holds(built_site, true);

    // Back online, the browser takes the page's files from the app's cache, and asks the server
    // only for the worker (and WebKit for the html). WebKit's wait above has shown it already.
    if (GetParam().engine != Engine::webkit) {
        const int wasm_asked = site_server().requests("torvane.wasm");
        reopen_page();
        await_animation();
        EXPECT_EQ(site_server().requests("torvane.wasm"), wasm_asked)
            << "the second visit fetched the WebAssembly from the server again";
    }

    stop_site();
    reopen_page();
    await_animation();
    expect_program_runs("with the server stopped");
}

TEST_P(App, TakesANewVersionAsAWholeAndDropsTheOld) {
    const ScratchFolder scratch("torvane-app");
    const fs::path old_site = site_version(scratch / "old");
    constexpr std::uint32_t new_background = 0x6e3aa5;
    const fs::path new_site = site_version(scratch / "new", new_background);
    ASSERT_NE(version_of(old_site), version_of(new_site)) << "a changed page is no new version";

    use_page_from(old_site.string(), sub_path);
    start_program(GetParam());
    await_animation();
    await_worker_holds(old_site, true);
    ASSERT_EQ(background(), page_background) << "the first version's page";

    // The new version on the server: the next load finds it, takes it whole and runs it.
    stop_site();
    serve_site(new_site.string());
    reopen_page();
    await_animation();
    EXPECT_EQ(background(), new_background) << "the new version does not run after one load";
    await_worker_holds(new_site, false);
    const bool chromium = GetParam().engine == Engine::chromium;
    const std::string only_new = "[\"torvane http://127.0.0.1:" + std::to_string(site_server().port()) + sub_path +
                                 " " + version_of(new_site) + "\"]";
    if (chromium) {
        wait_until([&] { return page_value("caches.keys()") == only_new; }, 10s);
        EXPECT_EQ(page_value("caches.keys()"), only_new) << "the caches are not the new version's alone";
    }
    expect_program_runs("in the new version");
}

// A new version that cannot be downloaded whole (a file missing on the server) is not taken:
// the version in use stays, and runs.
TEST_P(App, KeepsTheVersionInUseWhenANewOneFailsToDownload) {
    const ScratchFolder scratch("torvane-app");
    const fs::path old_site = site_version(scratch / "old");
    const fs::path new_site = site_version(scratch / "new", 0x6e3aa5);
    fs::remove(new_site / "torvane-512.png");

    use_page_from(old_site.string(), sub_path);
    start_program(GetParam());
    await_animation();
    await_worker_holds(old_site, true);
    stop_site();
    serve_site(new_site.string());
    // The page starts once the new version's download has ended, here in failure.
    reopen_page();
    await_animation();
    wait_until([&] { return site_server().requests("torvane-512.png") >= 1; }, 10s);
    ASSERT_GE(site_server().requests("torvane-512.png"), 1)
        << "the new version's worker never asked for the missing file";

    reopen_page();
    await_animation();
    EXPECT_EQ(background(), page_background) << "the version in use was not kept";
    if (GetParam().engine == Engine::chromium) {
        const std::string only_old = "[\"torvane http://127.0.0.1:" + std::to_string(site_server().port()) + sub_path +
                                     " " + version_of(old_site) + "\"]";
        EXPECT_EQ(page_value("caches.keys()"), only_old) << "the caches are not the version in use's alone";
    }
    // And it still works with no network.
    stop_site();
    reopen_page();
    await_animation();
    EXPECT_EQ(background(), page_background) << "offline after a failed update, the version in use does not run";
    expect_program_runs("offline after a failed update");
}

class AppInstall : public App {};

TEST_P(AppInstall, ChromiumFindsItInstallable) {
    use_page_from(built_site.string(), sub_path);
    start_program(GetParam());
    await_animation();
    const std::string url = "http://127.0.0.1:" + std::to_string(site_server().port()) + sub_path;
    // The manifest is fetched after the page's load; Chromium's verdict waits for it.
    std::string errors;
    wait_until(
        [&] {
            errors = devtools().call("Page.getInstallabilityErrors");
            return errors.find("manifest") == std::string::npos;
        },
        10s);
    std::printf("Page.getInstallabilityErrors: %s\n", errors.c_str());
    EXPECT_EQ(errors, R"({"installabilityErrors":[]})") << "Chromium would not install the app";
    const std::string manifest = devtools().call("Page.getAppManifest");
    std::printf("Page.getAppManifest: %s\n", manifest.substr(0, 400).c_str());
    EXPECT_NE(manifest.find(R"("errors":[])"), std::string::npos) << "the manifest has errors: " << manifest;
    EXPECT_NE(manifest.find(R"("url":")" + url + "torvane.webmanifest\""), std::string::npos)
        << "the manifest is not the site's: " << manifest.substr(0, 300);
}

// The policy bites: a copy of the page that also asks for a script from another origin runs,
// and that script is never even fetched.
class AppPolicy : public App {};

TEST_P(AppPolicy, LoadsNothingFromElsewhere) {
    const ScratchFolder scratch("torvane-app");
    fs::create_directories(scratch / "elsewhere");
    std::ofstream(scratch / "elsewhere" / "paint.js")
        << "addEventListener('DOMContentLoaded', () => { document.body.style.background = '#ff0000'; });\n";
    StaticServer elsewhere((scratch / "elsewhere").string());

    const bool site = GetParam().session == Session::browser_site;
    const fs::path page_folder = scratch / "page";
    if (site) {
        fs::copy(built_site, page_folder, fs::copy_options::recursive);
    } else {
        fs::create_directories(page_folder);
        fs::copy(web_build / "torvane.html", page_folder / "torvane.html");
    }
    const fs::path page = page_folder / "torvane.html";
    std::string html = slurp(page);
    const std::size_t head = html.find("</head>");
    ASSERT_NE(head, std::string::npos);
    html.insert(head, "<script src=\"" + elsewhere.url("paint.js") + "\"></script>\n");
    std::ofstream(page, std::ios::binary) << html;

    use_page_from(page_folder.string(), sub_path);
    start_program(GetParam());
    await_animation();
    EXPECT_EQ(elsewhere.requests("paint.js"), 0) << "the page fetched a script from another origin";
    EXPECT_EQ(background(), page_background) << "a script from another origin ran";
}

// site/ in each engine; both forms for the policy.
INSTANTIATE_TEST_SUITE_P(Browser, App, ::testing::Values(Desktop::browser(Session::browser_site, 2, 2)), desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, App,
                         ::testing::Values(Desktop::remote_controlled(Desktop::browser(Session::browser_site, 2, 2,
                                                                                       Engine::firefox))),
                         desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, App, ::testing::Values(Desktop::browser(Session::browser_site, 2, 2, Engine::webkit)),
                         desktop_name);
INSTANTIATE_TEST_SUITE_P(Browser, AppInstall, ::testing::Values(Desktop::browser(Session::browser_site, 2, 2)),
                         desktop_name);
INSTANTIATE_TEST_SUITE_P(Browser, AppPolicy, browser_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, AppPolicy, firefox_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, AppPolicy, webkit_desktops, desktop_name);

// The manifest's icons, and the page's own, are there at the sizes they are said to be; the
// maskable one keeps the mechanism in the circle a home screen may cut it to, on an opaque
// ground; iOS's has no transparency, which it would show black.
TEST(AppIcons, AreThereAtTheirSizesAndTheMaskableOneKeepsTheMechanismInTheSafeZone) {
    struct Icon {
        std::string file, sizes, purpose;
    };
    std::vector<Icon> icons;
    const std::string manifest = slurp(built_site / "torvane.webmanifest");
    const std::regex entry(
        R"re(\{"src": "([^"]+)", "sizes": "([^"]+)", "type": "image/png", "purpose": "([^"]+)"\})re");
    for (std::sregex_iterator i(manifest.begin(), manifest.end(), entry), end; i != end; ++i)
        icons.push_back({(*i)[1], (*i)[2], (*i)[3]});
    const std::string html = slurp(built_site / "torvane.html");
    const std::regex link(R"re(<link rel="(icon|apple-touch-icon)"[^>]* sizes="([^"]+)" href="([^"]+)")re");
    for (std::sregex_iterator i(html.begin(), html.end(), link), end; i != end; ++i)
        icons.push_back({(*i)[3], (*i)[2], (*i)[1]});
    std::set<std::string> purposes;
    for (const Icon& icon : icons) purposes.insert(icon.purpose);
    ASSERT_EQ(purposes, (std::set<std::string>{"any", "maskable", "icon", "apple-touch-icon"}))
        << "the manifest or the page lacks an icon";

    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.file + " (" + icon.purpose + ")");
        const std::optional<Image> picture = read_png((built_site / icon.file).string());
        ASSERT_TRUE(picture.has_value()) << "no PNG there";
        EXPECT_EQ(std::to_string(picture->width) + "x" + std::to_string(picture->height), icon.sizes);
        if (icon.purpose == "apple-touch-icon" || icon.purpose == "maskable") {
            int transparent = 0;
            for (const std::uint32_t p : picture->pixels) transparent += (p >> 24) != 0xFF;
            EXPECT_EQ(transparent, 0) << "pixels not opaque";
        }
        if (icon.purpose != "maskable") continue;
        // Outside the safe zone, a circle of 40 % of the side about the centre, only the ground.
        const double centre = picture->width / 2.0, safe = 0.4 * picture->width;
        const std::uint32_t ground = picture->at(0, 0);
        double reach = 0;
        int ink = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                if (picture->at(x, y) == ground) continue;
                ++ink;
                reach = std::max(reach, std::hypot(x + 0.5 - centre, y + 0.5 - centre));
            }
        std::printf("%s: the mechanism reaches %.3f of the side from the centre; the safe zone %.3f\n",
                    icon.file.c_str(), reach / picture->width, safe / picture->width);
        EXPECT_LE(reach, safe) << "the mechanism leaves the safe zone";
        EXPECT_GT(ink, picture->width * picture->height / 20) << "hardly any mechanism on the ground";
    }
}

}  // namespace
}  // namespace e2e
