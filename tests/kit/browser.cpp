#include "kit/browser.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "kit/devtools.h"
#include "kit/json.h"
#include "kit/process.h"
#include "kit/wait.h"
#include "kit/webdriver_bidi.h"

namespace kit {

namespace {

// WebKitGTK's plain test browser, shipped with the engine's library.
constexpr const char* minibrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// Firefox's first-run pages and questions, which would come before the page.
constexpr const char* firefox_preferences = R"(user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.sessionstore.resume_from_crash", false);
)";
// Firefox's way to write what pages log to the console to its standard output.
constexpr const char* firefox_console_preference = "user_pref(\"devtools.console.stdout.content\", true);\n";
// Touch events as on a touch screen (the page sees TouchEvent), which Firefox otherwise offers
// only where it finds a touch device. Its remote agent dispatches a finger's events either way.
constexpr const char* firefox_touch_preference = "user_pref(\"dom.w3c_touch_events.enabled\", 1);\n";
// Where each engine writes the port it takes the kit's commands on, in its profile, once it
// listens (0 lets the system pick one).
constexpr const char* chromium_port_file = "DevToolsActivePort";
constexpr const char* firefox_port_file = "WebDriverBiDiServer.json";
constexpr const char* remote_port_flag = "--remote-debugging-port=0";

// What the command line of an engine's process that runs pages holds.
const char* page_process_mark(Engine engine) {
    switch (engine) {
        case Engine::chromium: return "--type=renderer";
        case Engine::firefox: return "-contentproc";
        case Engine::webkit: return "WebKitWebProcess";
    }
    return "";
}

}  // namespace

std::string name_of(Engine engine) {
    switch (engine) {
        case Engine::chromium: return "Chromium";
        case Engine::firefox: return "Firefox";
        case Engine::webkit: return "WebKit";
    }
    return "?";
}

Browser::Browser(Engine engine, XServer& server, const std::string& url, double density, int width, int height,
                 bool remote, const std::vector<std::string>& flags, bool console)
    : engine_(engine), remote_(remote), profile_folder_("torvane-browser"), profile_(profile_folder_.path().string()) {
    if (remote && engine == Engine::webkit) throw std::runtime_error("WebKit takes no commands from the kit");
    // No session bus: libdbus would start one and leave it running.
    Environment env{{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"HOME", profile_}};
    std::vector<std::string> command;
    switch (engine) {
        case Engine::chromium: {
            // Chromium takes the window's size in its own pixels, which the scale factor enlarges.
            const auto in_dips = [&](int pixels) {
                return std::to_string(static_cast<int>(std::floor(pixels / density)));
            };
            command = {"chromium",
                       // As root Chromium runs only unsandboxed; --test-type drops the bar that says
                       // so, which would push the page down.
                       "--no-sandbox", "--test-type", "--user-data-dir=" + profile_, "--no-first-run",
                       "--no-default-browser-check", "--password-store=basic", "--window-position=0,0",
                       "--window-size=" + in_dips(width) + "," + in_dips(height),
                       "--force-device-scale-factor=" + std::to_string(density)};
            if (console) command.push_back("--enable-logging=stderr");
            if (remote) command.push_back(remote_port_flag);
            command.insert(command.end(), flags.begin(), flags.end());
            command.push_back("--app=" + url);
            break;
        }
        case Engine::firefox:
            std::ofstream(profile_ + "/user.js") << firefox_preferences << (console ? firefox_console_preference : "")
                                                 << (remote ? firefox_touch_preference : "");
            server.set_desktop_dpi(static_cast<int>(std::lround(96 * density)));
            command = {"firefox-esr", "--no-remote", "--profile", profile_, "--kiosk", url};
            if (remote) command.insert(command.end() - 1, remote_port_flag);
            env["MOZ_ENABLE_WAYLAND"] = "0";
            break;
        case Engine::webkit:
            // Despite its name, the setting writes them to standard error.
            command = {minibrowser, "--full-screen", url};
            if (console) command.insert(command.begin() + 1, "--enable-write-console-messages-to-stdout=true");
            env["GDK_SCALE"] = std::to_string(static_cast<int>(std::lround(density)));
            env["GDK_BACKEND"] = "x11";
            break;
    }
    env["WAYLAND_DISPLAY"] = std::nullopt;
    command_ = std::move(command);
    env_ = std::move(env);
    display_ = server.display_name();
    start();
}

void Browser::start() { program_ = std::make_unique<Program>(command_, display_, env_); }

void Browser::restart() {
    devtools_.reset();
    bidi_.reset();
    // Chromium and Firefox end as they do at log-out, writing what they hold; 10 s is plenty.
    program_->stop(10s);
    std::error_code ignored;
    for (const char* file : {chromium_port_file, firefox_port_file})
        std::filesystem::remove(profile_ + "/" + file, ignored);
    start();
}

Browser::~Browser() {
    devtools_.reset();
    bidi_.reset();
    // An engine's helper processes outlive its main one for a while and write into the profile
    // meanwhile (WebKit's cache, Chromium's network state): they end before it is removed.
    const std::vector<pid_t> helpers = descendants(program_->pid());
    for (const pid_t pid : helpers) kill(pid, SIGKILL);
    program_.reset();
    wait_until([&] { return std::none_of(helpers.begin(), helpers.end(), running); }, std::chrono::seconds(5));
}

std::optional<double> Browser::page_cpu_seconds() const {
    std::optional<double> total;
    for (const pid_t pid : descendants(program_->pid())) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (command.find(page_process_mark(engine_)) == std::string::npos) continue;
        if (const std::optional<double> used = cpu_seconds(pid, Threads::main)) total = total.value_or(0) + *used;
    }
    return total;
}

const std::string& Browser::page_console() {
    return engine_ == Engine::firefox ? program_->output() : program_->error_output();
}

int Browser::remote_port() {
    if (!remote_) throw std::runtime_error(name_of(engine_) + " was not started to take the kit's commands");
    int port = 0;
    wait_until(
        [&] {
            if (engine_ == Engine::chromium) {
                std::ifstream(profile_ + "/" + chromium_port_file) >> port;  // its first line
            } else {
                std::ifstream in(profile_ + "/" + firefox_port_file);
                const std::string server((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                port = std::atoi(json_member(server, "ws_port").value_or("0").c_str());
            }
            return port != 0 || !program_->running();
        },
        10s);
    if (port == 0) throw std::runtime_error(name_of(engine_) + " gave no port for the kit's commands");
    return port;
}

DevTools& Browser::devtools() {
    if (engine_ != Engine::chromium) throw std::runtime_error("DevTools are Chromium's");
    if (!devtools_) devtools_ = std::make_unique<DevTools>(remote_port());
    return *devtools_;
}

WebDriverBidi& Browser::bidi() {
    if (!bidi_) bidi_ = std::make_unique<WebDriverBidi>(remote_port());
    return *bidi_;
}

void Browser::touch(const std::vector<std::vector<PagePoint>>& paths) {
    for (const std::vector<PagePoint>& path : paths)
        if (path.empty()) throw std::runtime_error("a touch needs a point to start at");
    const auto number = [](double v) { return std::to_string(v); };
    if (engine_ == Engine::firefox) {
        // One pointer of the touch kind: moved to each start before it touches, which dispatches
        // nothing. Firefox hands the page whole CSS pixels (100.5 came as 101).
        const auto move = [&](PagePoint p) {
            return R"({"type":"pointerMove","x":)" + number(p.x) + R"(,"y":)" + number(p.y) + "}";
        };
        std::string actions;
        for (const std::vector<PagePoint>& path : paths) {
            if (!actions.empty()) actions += ",";
            actions += move(path.front()) + R"(,{"type":"pointerDown","button":0})";
            for (std::size_t i = 1; i < path.size(); ++i) actions += "," + move(path[i]);
            actions += R"(,{"type":"pointerUp","button":0})";
        }
        bidi().call(
            "input.performActions",
            R"({"context":)" + json_quoted(bidi().context()) +
                R"(,"actions":[{"type":"pointer","id":"finger","parameters":{"pointerType":"touch"},"actions":[)" +
                actions + "]}]}");
        return;
    }
    std::vector<WebSocket::Command> commands{
        {"Emulation.setTouchEmulationEnabled", R"({"enabled":true,"maxTouchPoints":1})"}};
    const auto send = [&](const char* type, const std::string& points) {
        commands.push_back(
            {"Input.dispatchTouchEvent", std::string(R"({"type":")") + type + R"(","touchPoints":)" + points + "}"});
    };
    const auto at = [&](PagePoint p) { return R"([{"x":)" + number(p.x) + R"(,"y":)" + number(p.y) + "}]"; };
    for (const std::vector<PagePoint>& path : paths) {
        send("touchStart", at(path.front()));
        for (std::size_t i = 1; i < path.size(); ++i) send("touchMove", at(path[i]));
        send("touchEnd", "[]");
    }
    devtools().call_at_once(commands);
}

std::string Browser::evaluate(const std::string& expression) {
    return engine_ == Engine::firefox ? bidi().evaluate(expression) : devtools().evaluate(expression);
}

namespace {

// http.server's own handler, for the folder under a sub-path (anything else is not found),
// with no-store on every answer and the types of the page's files.
constexpr const char* static_server = R"(import functools, http.server, sys
folder, under, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'}
    def translate_path(self, path):
        return super().translate_path('/' + path[len(under):] if path.startswith(under) else '/.outside')
    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=folder))
print('serving on port', server.server_address[1])
server.serve_forever()
)";

}  // namespace

StaticServer::StaticServer(const std::string& folder, const std::string& under, int port) : under_(under) {
    server_ = std::make_unique<Program>(
        std::vector<std::string>{"python3", "-u", "-c", static_server, folder, under, std::to_string(port)},
        std::nullopt);
    const std::regex serving("port ([0-9]+)");
    const bool up = wait_until(
        [&] {
            std::smatch found;
            if (std::regex_search(server_->output(), found, serving)) port_ = std::stoi(found[1]);
            return port_ != 0 || !server_->running();
        },
        10s);
    if (!up || port_ == 0) throw std::runtime_error("the static web server did not start: " + server_->error_output());
}

std::string StaticServer::url(const std::string& file) const {
    return "http://127.0.0.1:" + std::to_string(port_) + under_ + file;
}

int StaticServer::requests(const std::string& file) {
    // http.server logs each answer to its standard error: ... "GET /path HTTP/1.1" 200 -
    const std::string asked = "\"GET " + under_ + file + " HTTP/";
    const std::string& log = server_->error_output();
    int count = 0;
    for (std::size_t at = log.find(asked); at != std::string::npos; at = log.find(asked, at + 1)) ++count;
    return count;
}

std::string file_url(const std::string& path) { return "file://" + path; }

}  // namespace kit
