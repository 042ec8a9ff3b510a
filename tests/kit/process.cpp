#include "kit/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kit/wait.h"

extern char** environ;

namespace kit {

std::string ExitStatus::describe() const {
    if (exited) return "exit status " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

namespace {

std::vector<std::string> child_environment(const Environment& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (changes.find(name) == changes.end()) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// Puts `fd` at `target` in the child, or opens /dev/null there when fd is -1.
void place(int fd, int target, int null_flags) {
    if (fd < 0) fd = open("/dev/null", null_flags);
    if (fd != target) dup2(fd, target);
}

// The child's side, between vfork and exec: it shares the parent's memory, so it only moves
// descriptors and calls exec or _exit, all prepared beforehand.
[[noreturn]] void become(const SpawnOptions& options, char* const* argv, char* const* envp, int reporter) {
    // Dies with its starter, so a test killed by its timeout leaves no server or program behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Lift every source above the low descriptors first, so no dup2 below overwrites one.
    const int lift = 100;
    reporter = fcntl(reporter, F_DUPFD_CLOEXEC, lift);
    const int out = options.stdout_fd >= 0 ? fcntl(options.stdout_fd, F_DUPFD_CLOEXEC, lift) : -1;
    const int err = options.stderr_fd >= 0 ? fcntl(options.stderr_fd, F_DUPFD_CLOEXEC, lift) : -1;
    const int third = options.fd3 >= 0 ? fcntl(options.fd3, F_DUPFD_CLOEXEC, lift) : -1;
    place(-1, 0, O_RDONLY);
    place(out, 1, O_WRONLY);
    place(err, 2, O_WRONLY);
    if (third >= 0) place(third, 3, O_RDWR);
    for (int fd = third >= 0 ? 4 : 3; fd < 1024; ++fd)
        if (fd != reporter) close(fd);
    execvpe(argv[0], argv, envp);
    const int error = errno;
    (void)!write(reporter, &error, sizeof error);
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const SpawnOptions& options) {
    if (options.argv.empty()) throw std::runtime_error("no program to start");
    // Everything the child needs is built before it exists.
    std::vector<std::string> env = child_environment(options.env);
    std::vector<char*> argv, envp;
    for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int report[2];  // carries errno from a failed exec back to the parent
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    started_ = std::chrono::steady_clock::now();
    // vfork, not fork: no copy of this process's page tables, so a start costs the same
    // however much memory the starter holds (the benchmarks time start-ups from here).
    const pid_t pid = vfork();
    if (pid == 0) become(options, argv.data(), envp.data(), report[1]);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        throw std::runtime_error("vfork: " + std::string(strerror(errno)));
    }
    pid_ = pid;
    int error = 0;
    const ssize_t got = read(report[0], &error, sizeof error);
    close(report[0]);
    if (got == sizeof error) {
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("could not start " + options.argv[0] + ": " + strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        poll();
        if (!status_) waitpid(pid_, nullptr, 0);
    }
}

std::optional<ExitStatus> ChildProcess::poll() {
    if (status_ || pid_ <= 0) return status_;
    int raw = 0;
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
        ExitStatus s;
        s.exited = WIFEXITED(raw);
        s.code = s.exited ? WEXITSTATUS(raw) : 0;
        s.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        status_ = s;
    }
    return status_;
}

std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::steady_clock::duration timeout) {
    wait_until([&] { return poll().has_value(); }, timeout);
    return status_;
}

void ChildProcess::send_signal(int signal) {
    if (pid_ > 0 && !poll()) kill(pid_, signal);
}

void ChildProcess::stop(std::chrono::steady_clock::duration grace) {
    send_signal(SIGTERM);
    if (!wait_for(grace)) {
        send_signal(SIGKILL);
        wait_for(std::chrono::seconds(10));
    }
}

namespace {

// The fields of a /proc stat file from the third (the state) on; empty when it is not there.
std::istringstream stat_fields(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos) return std::istringstream();
    // The command's name, in parentheses, may hold anything.
    return std::istringstream(line.substr(line.rfind(')') + 2));
}

}  // namespace

std::optional<double> cpu_seconds(pid_t pid, Threads threads) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::istringstream fields =
        stat_fields(threads == Threads::all ? process + "/stat" : process + "/task/" + std::to_string(pid) + "/stat");
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<pid_t> descendants(pid_t pid) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent) of every process
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::istringstream fields = stat_fields("/proc/" + name + "/stat");
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent) parents.emplace_back(std::stoi(name), parent);
    }
    std::vector<pid_t> found{pid};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [process, parent] : parents)
            if (parent == found[i]) found.push_back(process);
    found.erase(found.begin());
    return found;
}

bool running(pid_t pid) {
    std::istringstream fields = stat_fields("/proc/" + std::to_string(pid) + "/stat");
    std::string state;
    return fields >> state && state != "Z" && state != "X";
}

std::optional<long> status_kib(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return std::nullopt;
}

}  // namespace kit
