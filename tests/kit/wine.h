#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "kit/process.h"
#include "kit/scratch_folder.h"

namespace kit {

// A Wine prefix of one run's own: a copy of the booted prefix the build made (hard links, so
// it takes milliseconds), since Wine's server keeps state from one run to the next. Its Wine
// processes are ended and the copy removed when this goes away. Throws std::runtime_error
// when the copy cannot be made.
class WinePrefix {
public:
    explicit WinePrefix(const std::string& booted);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    const std::string& path() const { return path_; }
    // What a Windows program run in it needs in its environment.
    Environment environment() const;
    // The command that runs the Windows program `exe` with `arguments` in it: `wine` keeps the
    // process id, so the window's _NET_WM_PID names it and its status is the program's.
    std::vector<std::string> command(const std::string& exe, const std::vector<std::string>& arguments = {}) const;
    // Runs a Windows program to its end with no display; throws when it fails or takes too long.
    void run(const std::string& exe, const std::vector<std::string>& arguments);
    // Sets the desktop's density (LogPixels), as Windows' display settings do: programs
    // started later see it.
    void set_desktop_dpi(int dpi);
    // Waits until every Windows process of this prefix has ended.
    void wait_until_idle();
    // The Windows path `windows_path` (C:\...) as a path of this machine.
    std::string unix_path(const std::string& windows_path) const;

private:
    ScratchFolder scratch_;  // the prefix's folder
    std::string path_;
};

}  // namespace kit
