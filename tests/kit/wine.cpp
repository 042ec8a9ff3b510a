#include "kit/wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "kit/wait.h"

namespace kit {

namespace {

// What every Windows program here runs with (cmake/wine.cmake), as NAME=VALUE NAME=VALUE.
Environment quiet_wine() {
    Environment env;
    const std::string all = TORVANE_WINE_ENVIRONMENT;
    for (std::size_t from = 0; from <= all.size();) {
        const std::size_t end = std::min(all.find(' ', from), all.size());
        const std::string item = all.substr(from, end - from);
        if (const std::size_t eq = item.find('='); eq != std::string::npos)
            env[item.substr(0, eq)] = item.substr(eq + 1);
        from = end + 1;
    }
    return env;
}

std::optional<ExitStatus> run_for(const std::vector<std::string>& argv, const Environment& env) {
    SpawnOptions o;
    o.argv = argv;
    o.env = env;
    ChildProcess child(o);
    return child.wait_for(60s);
}

void run_to_end(const std::vector<std::string>& argv, const Environment& env, const std::string& what) {
    const std::optional<ExitStatus> status = run_for(argv, env);
    if (!status || !status->success())
        throw std::runtime_error(what + (status ? " ended with " + status->describe() : " took over 60 s"));
}

}  // namespace

WinePrefix::WinePrefix(const std::string& booted) : scratch_("torvane-wine"), path_((scratch_ / "prefix").string()) {
    if (!std::filesystem::exists(booted + "/system.reg"))
        throw std::runtime_error("no booted Wine prefix at " + booted);
    run_to_end({"cp", "-al", booted, path_}, {}, "copying the Wine prefix");
    // Wine's server rewrites its registry files in place: those must be copies of their own,
    // or a run's settings would land in the booted prefix.
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        if (entry.path().extension() != ".reg") continue;
        const std::filesystem::path own = entry.path().string() + ".own";
        std::filesystem::copy_file(entry.path(), own);
        std::filesystem::rename(own, entry.path());
    }
}

WinePrefix::~WinePrefix() {
    // Nothing to end when no Windows program ran.
    run_for({"wineserver", "-k"}, environment());
    run_for({"wineserver", "-w"}, environment());
    // The server's socket folder is named after the prefix's device and inode.
    struct stat s = {};
    std::string socket_dir;
    if (stat(path_.c_str(), &s) == 0) {
        char name[96];
        std::snprintf(name, sizeof name, "/tmp/.wine-%u/server-%llx-%llx", getuid(),
                      static_cast<unsigned long long>(s.st_dev), static_cast<unsigned long long>(s.st_ino));
        socket_dir = name;
    }
    std::error_code ignored;
    if (!socket_dir.empty()) std::filesystem::remove_all(socket_dir, ignored);
}

Environment WinePrefix::environment() const {
    Environment env = quiet_wine();
    env["WINEPREFIX"] = path_;
    return env;
}

std::vector<std::string> WinePrefix::command(const std::string& exe, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{"wine", exe};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

void WinePrefix::run(const std::string& exe, const std::vector<std::string>& arguments) {
    Environment env = environment();
    env["DISPLAY"] = std::nullopt;
    run_to_end(command(exe, arguments), env, "wine " + exe);
}

void WinePrefix::set_desktop_dpi(int dpi) {
    run("reg",
        {"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
    // Wine reads it when its server starts, and its server writes it out when it ends: the
    // next program gets a fresh one.
    wait_until_idle();
}

void WinePrefix::wait_until_idle() { run_to_end({"wineserver", "-w"}, environment(), "wineserver -w"); }

std::string WinePrefix::unix_path(const std::string& windows_path) const {
    std::string path = windows_path;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':')
        return path_ + "/drive_c" + path.substr(2);
    return path;
}

}  // namespace kit
