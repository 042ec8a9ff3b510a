// The Windows installer under Wine: a silent per-user install, the program it installs, and a
// silent uninstall that leaves nothing behind.
#include "harness/scenario.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

class WindowsInstaller : public Scenario, public ::testing::WithParamInterface<Desktop> {};

// Every file and folder under the prefix's drive C.
std::set<std::string> files_of(const WinePrefix& prefix) {
    std::set<std::string> files;
    const fs::path drive = fs::path(prefix.path()) / "drive_c";
    for (const auto& entry : fs::recursive_directory_iterator(drive))
        files.insert(entry.path().lexically_relative(drive));
    return files;
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// NSIS's uninstaller runs from a copy of itself in the user's Temp\~nsuN.tmp folder, which it
// cannot delete while it runs: it leaves the copy to be removed on the next restart, as every
// NSIS uninstaller does. That folder is the uninstaller's own, not something the program left.
bool is_uninstallers_own_copy(const fs::path& file) {
    const std::vector<fs::path> parts(file.begin(), file.end());
    if (parts.size() < 4 || parts[0] != "users" || parts[2] != "Temp") return false;
    const std::string folder = parts[3].string();
    return folder.starts_with("~nsu") && folder.ends_with(".tmp");
}

// The one path under the prefix's user folders that ends in `tail`, or empty.
fs::path user_file(const WinePrefix& prefix, const std::string& tail) {
    for (const auto& user : fs::directory_iterator(fs::path(prefix.path()) / "drive_c/users"))
        if (fs::exists(user.path() / tail)) return user.path() / tail;
    return {};
}

TEST_P(WindowsInstaller, InstallsForTheUserStartsAndUninstallsWithoutATrace) {
    WinePrefix& prefix = wine();
    const std::set<std::string> before = files_of(prefix);

    prefix.run(TORVANE_WINDOWS_SETUP, {"/S"});
    prefix.wait_until_idle();  // the registry is on disk once Wine's server has ended
    const fs::path program = user_file(prefix, "AppData/Local/Programs/torvane/torvane.exe");
    ASSERT_FALSE(program.empty()) << "no torvane.exe under the user's AppData\\Local\\Programs\\torvane";
    EXPECT_FALSE(user_file(prefix, "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/torvane.lnk").empty())
        << "no Start-menu shortcut";
    const std::string user_registry = text_of(fs::path(prefix.path()) / "user.reg");
    const std::string key = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\torvane]";
    const std::size_t at = user_registry.find(key);
    ASSERT_NE(at, std::string::npos) << "no uninstall entry under HKCU";
    const std::string entry = user_registry.substr(at, user_registry.find("\n\n", at) - at);
    for (const char* value :
         {"\"DisplayName\"=\"torvane\"", "\"DisplayVersion\"=", "\"Publisher\"=", "\"DisplayIcon\"=",
          "\"EstimatedSize\"=dword:", "\"UninstallString\"=", "\"QuietUninstallString\"="})
        EXPECT_NE(entry.find(value), std::string::npos) << "the uninstall entry has no " << value << ":\n" << entry;
    EXPECT_EQ(text_of(fs::path(prefix.path()) / "system.reg").find("torvane"), std::string::npos)
        << "the installer wrote under HKLM";

    start_program(GetParam(), program.string());
    await_picture(30s);
    await_keyboard_focus();
    type(XK_Escape);
    expect_ended_cleanly_after("ESC");
    prefix.wait_until_idle();

    // The uninstaller copies itself to a temporary folder and returns at once; the copy works on.
    prefix.run((program.parent_path() / "Uninstall.exe").string(), {"/S"});
    prefix.wait_until_idle();
    EXPECT_EQ(text_of(fs::path(prefix.path()) / "user.reg").find("torvane"), std::string::npos)
        << "the uninstaller left registry entries";
    const std::set<std::string> after = files_of(prefix);
    std::string left;
    for (const std::string& file : after)
        if (!before.count(file) && !is_uninstallers_own_copy(file)) left += "\n  " + file;
    EXPECT_TRUE(left.empty()) << "the uninstaller left:" << left;
}

INSTANTIATE_TEST_SUITE_P(, WindowsInstaller, ::testing::ValuesIn(with_windows({}, {windows_desktop()})), desktop_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowsInstaller);

}  // namespace
}  // namespace e2e
