#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // returned from main or called exit; otherwise killed by `signal`
    int code = 0;
    int signal = 0;

    bool success() const { return exited && code == 0; }
    std::string describe() const;
};

// Environment changes: a value sets the variable, nullopt removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

struct SpawnOptions {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH
    Environment env;
    int stdout_fd = -1;  // -1: /dev/null
    int stderr_fd = -1;  // -1: /dev/null
    int fd3 = -1;        // handed to the child as its descriptor 3 when set
};

// A child process that is killed and reaped when this goes away, so no test leaves one behind.
class ChildProcess {
public:
    // Throws std::runtime_error when the process cannot be started.
    explicit ChildProcess(const SpawnOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Just before the process was started, for timing its start-up from outside.
    std::chrono::steady_clock::time_point started() const { return started_; }
    // The exit status if the process has ended, without waiting.
    std::optional<ExitStatus> poll();
    std::optional<ExitStatus> wait_for(std::chrono::steady_clock::duration timeout);
    void send_signal(int signal);
    // Asks with SIGTERM, then insists with SIGKILL after `grace`.
    void stop(std::chrono::steady_clock::duration grace);

private:
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::optional<ExitStatus> status_;
};

// The processor time the process has used so far, user and system, in seconds, in all its
// threads or in its main thread alone; nullopt when the process is not there.
enum class Threads { all, main };
std::optional<double> cpu_seconds(pid_t pid, Threads threads = Threads::all);

// The processes that `pid` started, and theirs, and so on: running ones only.
std::vector<pid_t> descendants(pid_t pid);
// Whether process `pid` is there and has not ended (a zombie has).
bool running(pid_t pid);

// A size field of /proc/PID/status ("VmRSS", "VmHWM" ...) in KiB; nullopt when the process
// or the field is not there.
std::optional<long> status_kib(pid_t pid, const std::string& field);

}  // namespace kit
