#include "kit/browser.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "kit/process.h"
#include "kit/wait.h"

namespace kit {

Browser::Browser(const XServer& server, const std::string& url, double device_scale_factor, int width, int height,
                 const std::vector<std::string>& flags) {
    char folder[] = "/tmp/torvane-browser-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make the browser's profile folder");
    profile_ = folder;
    // Chromium takes the window's size in its own pixels, which the scale factor enlarges.
    const auto in_dips = [&](int pixels) {
        return std::to_string(static_cast<int>(std::floor(pixels / device_scale_factor)));
    };
    std::vector<std::string> command{"chromium",
                                     // As root Chromium runs only unsandboxed; --test-type drops the bar that says so,
                                     // which would push the page down.
                                     "--no-sandbox", "--test-type", "--user-data-dir=" + profile_, "--no-first-run",
                                     "--no-default-browser-check", "--password-store=basic", "--window-position=0,0",
                                     "--window-size=" + in_dips(width) + "," + in_dips(height),
                                     "--force-device-scale-factor=" + std::to_string(device_scale_factor)};
    command.insert(command.end(), flags.begin(), flags.end());
    command.push_back("--app=" + url);
    program_ = std::make_unique<Program>(std::move(command), server.display_name(),
                                         // No session bus: libdbus would start one and leave it running.
                                         Environment{{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"HOME", profile_}});
}

Browser::~Browser() {
    program_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
}

std::optional<double> Browser::page_cpu_seconds() const {
    std::optional<double> total;
    for (const pid_t pid : descendants(program_->pid())) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (command.find("--type=renderer") == std::string::npos) continue;
        if (const std::optional<double> used = cpu_seconds(pid)) total = total.value_or(0) + *used;
    }
    return total;
}

StaticServer::StaticServer(const std::string& folder) {
    server_ = std::make_unique<Program>(std::vector<std::string>{"python3", "-u", "-m", "http.server", "--bind",
                                                                 "127.0.0.1", "--directory", folder, "0"},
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
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + file;
}

std::string file_url(const std::string& path) { return "file://" + path; }

}  // namespace kit
