// Ends the user does not ask for: no display to open, or the display going away.
#include "harness/scenario.h"

#include <signal.h>
#include <sys/stat.h>

namespace e2e {
namespace {

// A display name no server answers to: neither a lock nor a socket exists for it.
std::string unused_display_name() {
    for (int n = 4242;; ++n) {
        struct stat ignored;
        if (stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &ignored) != 0 &&
            stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &ignored) != 0)
            return std::string(":").append(std::to_string(n));
    }
}

enum class DisplayVariable { unset, names_no_server };

class NoDisplay : public Scenario, public ::testing::WithParamInterface<DisplayVariable> {};

TEST_P(NoDisplay, ExitsAtOnceWithAMessage) {
    const std::optional<std::string> display =
        GetParam() == DisplayVariable::unset ? std::nullopt : std::optional(unused_display_name());
    // Nor a Wayland compositor: the one the tests may run under.
    Program program(TORVANE_PROGRAM, display, {{"WAYLAND_DISPLAY", std::nullopt}});
    const std::optional<ExitStatus> end = program.wait_for_exit(5s);
    ASSERT_TRUE(end.has_value()) << "with DISPLAY " << display.value_or("unset") << " the program still runs after 5 s";
    EXPECT_TRUE(end->exited && end->code != 0)
        << "with DISPLAY " << display.value_or("unset") << " it ended with " << end->describe();
    EXPECT_NE(program.error_output().find("display"), std::string::npos)
        << "its message does not mention the display: \"" << one_line(program.error_output()) << "\"";
}

INSTANTIATE_TEST_SUITE_P(, NoDisplay, ::testing::Values(DisplayVariable::unset, DisplayVariable::names_no_server),
                         [](const ::testing::TestParamInfo<DisplayVariable>& info) {
                             return std::string(info.param == DisplayVariable::unset ? "DisplayUnset"
                                                                                     : "DisplayNamesNoServer");
                         });

// SDL's Wayland driver can give the window no surface (here because the environment turns
// SDL's accelerated one off) and leaves its error text empty: the program must still say why.
TEST(WaylandWithoutSurface, ExitsAtOnceSayingWhatFailed) {
    XServer server;
    Weston weston(server, 1);
    Environment env = weston.client_environment();
    env["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
    Program program(TORVANE_PROGRAM, std::nullopt, env);
    const std::optional<ExitStatus> end = program.wait_for_exit(5s);
    ASSERT_TRUE(end.has_value()) << "the program still runs after 5 s";
    EXPECT_TRUE(end->exited && end->code == 1) << "it ended with " << end->describe();
    EXPECT_EQ(program.error_output(), "torvane: the window has no drawing surface\n");
}

// The X server ended in the middle of the animation, politely (SIGTERM) or not (SIGKILL).
class ServerGone : public Scenario, public ::testing::WithParamInterface<int> {};

TEST_P(ServerGone, EndsTheProgramWithAnErrorWithinSeconds) {
    start_program();
    await_animation();
    kill_x_server(GetParam());
    // A couple of seconds, with room for a loaded machine.
    const std::optional<ExitStatus> end = program().wait_for_exit(5s);
    ASSERT_TRUE(end.has_value()) << "the program still runs 5 s after its X server went away";
    EXPECT_TRUE(end->exited && end->code != 0) << "without its X server the program ended with " << end->describe();
    EXPECT_FALSE(program().error_output().empty()) << "the program ended without a message";
}

INSTANTIATE_TEST_SUITE_P(, ServerGone, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Terminated" : "Killed");
                         });

}  // namespace
}  // namespace e2e
