// The committed pictures, icons and the README's animated picture must be exactly what the
// tools make today.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kit/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes. A file that cannot be opened yields an empty vector, which the
// callers treat as not written.
std::vector<char> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the command's exit code, or −1 if the shell did not exit normally, for example when
// killed by a signal.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep a path with spaces as one shell argument.
std::string quoted(const fs::path& p) {
    std::string s(1, '\'');
    s.append(p.string());
    s.push_back('\'');
    return s;
}

TEST(RenderFrames, RendersTheCommittedPicturesByteForByte) {
    const kit::ScratchFolder out("render_frames");
    // Renders into a fresh scratch folder so stale output cannot pass the comparison.
    ASSERT_EQ(run(quoted(TORVANE_RENDER_FRAMES) + " " + quoted(out.path() / "frames")), 0);
    for (int n = 1; n <= 24; ++n) {
        const std::string name = "Image" + std::to_string(n) + ".jpg";
        const std::vector<char> made = slurp(out.path() / "frames" / name);
        const std::vector<char> committed = slurp(fs::path(TORVANE_FRAMES_DIR) / name);
        // The empty check separates a missing picture from one that differs.
        ASSERT_FALSE(made.empty()) << name << " was not written";
        EXPECT_TRUE(made == committed) << name << " differs from assets/frames; re-run render_frames";
    }
    // Exactly 24 pictures: nothing is written past the last.
    EXPECT_FALSE(fs::exists(out.path() / "frames" / "Image25.jpg"));
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    // A set, so the comparison does not depend on the directory's listing order.
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(RenderIcon, RendersTheCommittedIconsByteForByte) {
    const kit::ScratchFolder out("render_frames");
    ASSERT_EQ(run(quoted(TORVANE_RENDER_ICON) + " " + quoted(out.path() / "icons")), 0);
    const std::set<std::string> made = names_in(out.path() / "icons");
    // Set equality catches both extra and missing icon files before the byte comparison.
    ASSERT_EQ(made, names_in(TORVANE_ICONS_DIR)) << "assets/icons holds other files; re-run render_icon";
    for (const std::string& name : made) {
        EXPECT_TRUE(slurp(out.path() / "icons" / name) == slurp(fs::path(TORVANE_ICONS_DIR) / name))
            << name << " differs from assets/icons; re-run render_icon";
    }
}

TEST(ReadmeAnimation, MakesTheCommittedGifByteForByte) {
    const kit::ScratchFolder out("render_frames");
    const fs::path made = out.path() / "torvane.gif";
    ASSERT_EQ(run(quoted(TORVANE_README_ANIMATION) + " " + quoted(TORVANE_FRAMES_DIR) + " " + quoted(made)), 0);
    ASSERT_TRUE(fs::exists(made));
    EXPECT_TRUE(slurp(made) == slurp(TORVANE_README_GIF))
        << "docs/images/torvane.gif differs; re-run readme_animation assets/frames docs/images/torvane.gif";
}

TEST(RenderFrames, RefusesToRunWithoutAnOutputFolder) {
    for (const char* renderer : {TORVANE_RENDER_FRAMES, TORVANE_RENDER_ICON})
        EXPECT_EQ(run(quoted(renderer) + " 2>/dev/null"), 2) << renderer;
    // Given only the frames folder and no output path, readme_animation must also exit with 2.
    EXPECT_EQ(run(quoted(TORVANE_README_ANIMATION) + " " + quoted(TORVANE_FRAMES_DIR) + " 2>/dev/null"), 2);
}

}  // namespace
