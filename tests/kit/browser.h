#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/program.h"
#include "kit/scratch_folder.h"
#include "kit/x_server.h"

namespace kit {

class DevTools;
class WebDriverBidi;

// A point in the page's viewport, in CSS pixels.
struct PagePoint {
    double x, y;
};

// The browser engines the page is tested in: Chromium; Firefox; WebKit (WebKitGTK's test
// browser, MiniBrowser: the engine of Safari and of every browser on iPhone and iPad).
enum class Engine { chromium, firefox, webkit };
std::string name_of(Engine engine);

// A browser as an X11 program in the kit's X server, showing one page from the window's
// top-left with no bars of its own (Chromium's app window, Firefox's kiosk mode, MiniBrowser
// full screen), in a private profile that is removed afterwards.
class Browser {
public:
    // `density` is the page's device pixel ratio, set as each engine's users get it: Chromium's
    // device scale factor; the desktop's Xft.dpi for Firefox; GDK_SCALE (whole numbers) for
    // WebKit, which needs a window manager to go full screen. Chromium's window is `width` x
    // `height` device pixels at the top-left of the screen; the others cover the screen.
    // With `remote`, the engine takes the kit's commands (touch(), evaluate()): Chromium on its
    // DevTools port, Firefox over WebDriver BiDi, where it also shows the page touch events as on
    // a touch screen; WebKit takes none. `flags` go to Chromium besides the kit's own. With
    // `console`, the engine writes what its pages log to the console among its output
    // (page_console()).
    Browser(Engine engine, XServer& server, const std::string& url, double density, int width, int height,
            bool remote = false, const std::vector<std::string>& flags = {}, bool console = false);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    Engine engine() const { return engine_; }
    // Ends the browser as a user closes it, and starts it again in the same profile on the same
    // page, as on a later day.
    void restart();
    Program& program() { return *program_; }
    // Where the engine writes the console's lines when asked to: Firefox to its standard output,
    // the others to their standard error; each line holds the logged text.
    const std::string& page_console();
    // The processor time the page's program has used so far, in seconds: that of the main
    // threads of the engine's processes where pages run (their other threads render, in WebKit
    // composite too); nullopt when there is none.
    std::optional<double> page_cpu_seconds() const;
    // A finger on the page, started with `remote`, once for each path in turn: down at its first
    // point, on to each of the others, then up at the last. All of it goes to the browser at
    // once, as from a hand, not each step after the page has taken the last: a double tap stays
    // one however late the page takes its input.
    void touch(const std::vector<std::vector<PagePoint>>& paths);
    // The value of the page's JavaScript `expression` as JSON text (a promise's once it
    // settles), in a browser started with `remote`.
    std::string evaluate(const std::string& expression);
    // Chromium's DevTools connection to the page, made on first use, in a browser started with
    // `remote`.
    DevTools& devtools();

private:
    void start();
    // The port the engine takes the kit's commands on, once it listens.
    int remote_port();
    WebDriverBidi& bidi();

    Engine engine_;
    bool remote_;
    ScratchFolder profile_folder_;  // removed after the browser's processes have ended
    std::string profile_;           // its path
    std::vector<std::string> command_;
    Environment env_;
    std::string display_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<DevTools> devtools_;
    std::unique_ptr<WebDriverBidi> bidi_;
};

// A static web server for one folder on 127.0.0.1 (python3's), under the sub-path `under`
// ("/" or "/a/b/"), at `port`, or at one the system picks when 0. Every answer says
// Cache-Control: no-store, so that a browser's HTTP cache alone never carries a page.
class StaticServer {
public:
    explicit StaticServer(const std::string& folder, const std::string& under = "/", int port = 0);
    // The address of `file` in the folder.
    std::string url(const std::string& file) const;
    int port() const { return port_; }
    // How many times `file` in the folder has been asked for so far.
    int requests(const std::string& file);

private:
    std::unique_ptr<Program> server_;
    std::string under_;
    int port_ = 0;
};

// The file:// address of an absolute path.
std::string file_url(const std::string& path);

}  // namespace kit
