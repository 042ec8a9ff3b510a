#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/program.h"
#include "kit/x_server.h"

namespace kit {

// Debian's Chromium as an X11 program in the kit's X server: one page in an app window (no tabs,
// no toolbar, the page from the window's top-left), a private profile that is removed
// afterwards, and a device scale factor of its own.
class Browser {
public:
    // The window is width x height device pixels at the top-left of the screen. `flags` go to
    // Chromium besides the kit's own.
    Browser(const XServer& server, const std::string& url, double device_scale_factor, int width, int height,
            const std::vector<std::string>& flags = {});
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    Program& program() { return *program_; }
    // The processor time the page's program has used so far, in seconds: that of Chromium's
    // renderer processes, where pages run; nullopt when there is none.
    std::optional<double> page_cpu_seconds() const;

private:
    std::string profile_;
    std::unique_ptr<Program> program_;
};

// A static web server for one folder on 127.0.0.1, at a port the system picks (python3's).
class StaticServer {
public:
    explicit StaticServer(const std::string& folder);
    // The address of `file` in the folder.
    std::string url(const std::string& file) const;

private:
    std::unique_ptr<Program> server_;
    int port_ = 0;
};

// The file:// address of an absolute path.
std::string file_url(const std::string& path);

}  // namespace kit
