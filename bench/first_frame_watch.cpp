/*
 * Starts a program on an X server and watches its window until a first picture is seen, recording
 * both times on one monotonic clock. The path form turns an empty preload into an unset value and
 * defers to the command form, which starts the program, waits for its window, then alternates
 * looks with waits for drawing.
 */
#include "first_frame_watch.h"

#include <chrono>
#include <stdexcept>

#include "kit/frame_watch.h"
#include "kit/screen.h"

namespace {

std::int64_t ns_of(std::chrono::steady_clock::time_point t) {
    // steady_clock is CLOCK_MONOTONIC, which the programs' own time stamps use too.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

FirstFrame watch_first_frame(kit::XServer& server, const std::string& path, const std::string& preload) {
    kit::Environment env;
    env["LD_PRELOAD"] = preload.empty() ? std::nullopt : std::optional(preload);
    return watch_first_frame(server, std::vector<std::string>{path}, env);
}

FirstFrame watch_first_frame(kit::XServer& server, const std::vector<std::string>& command,
                             const kit::Environment& env) {
    using namespace std::chrono_literals;
    // Used only in error messages; command must not be empty.
    const std::string& path = command.back();
    FirstFrame f;
    f.program = std::make_unique<kit::Program>(command, server.display_name(), env);
    f.started_ns = ns_of(f.program->started());
    // Counted from the start, so the wait for the window and the wait for drawing share one 10 s
    // limit.
    const auto deadline = f.program->started() + 10s;
    const std::optional<Window> window = f.program->wait_for_window(server.display(), 10s);
    if (!window) throw std::runtime_error(path + ": no window within 10 s");
    // Looks only when the program has drawn, so the watch takes no processor time from the
    // start-up it measures.
    kit::FrameWatch watch(server.display(), *window);
    for (;;) {
        const kit::Sample look = watch.look();
        // A negative frame means no picture was recognised yet.
        if (look.frame >= 0) {
            f.seen_ns = ns_of(std::chrono::steady_clock::now());
            f.picture = look.frame;
            return f;
        }
        if (!watch.await_draw(deadline))
            throw std::runtime_error(path + ": its first picture did not appear within 10 s");
    }
}
