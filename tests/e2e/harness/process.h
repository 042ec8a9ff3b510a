#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// How a child process ended.
struct ExitStatus {
    bool exited = false;  // returned from main or called exit; otherwise killed by `signal`
    int code = 0;
    int signal = 0;

    bool success() const { return exited && code == 0; }
    std::string describe() const;
};

struct SpawnOptions {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH
    // Environment changes: a value sets the variable, nullopt removes it.
    std::map<std::string, std::optional<std::string>> env;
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
    // The exit status if the process has ended, without waiting.
    std::optional<ExitStatus> poll();
    std::optional<ExitStatus> wait_for(std::chrono::steady_clock::duration timeout);
    void send_signal(int signal);
    // Asks with SIGTERM, then insists with SIGKILL after `grace`.
    void stop(std::chrono::steady_clock::duration grace);

private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

}  // namespace e2e
