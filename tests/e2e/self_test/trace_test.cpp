// The harness's judgement of what a window showed pass by pass: only a trace marked copied late
// (Wine's) lets a pass show the next pass's picture, or a mix of its own and the next one's, in
// place of its own; every other trace stays strict, and so does that one in everything else.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "harness/trace.h"

namespace {

using e2e::Trace;
using kit::Mix;
using kit::Sample;

// How each kind of desktop's scenarios build their traces (see Scenario::record).
enum class Kind { x11, wayland, browser, windows };
constexpr const char* kind_names[] = {"X11", "Wayland", "Browser", "Windows"};

Trace trace_of(Kind kind, int from) {
    Trace t(from, kind == Kind::wayland ? 1 : 0);
    if (kind == Kind::browser) t.mark_composited();
    if (kind == Kind::windows) t.mark_copied_late();
    return t;
}

Sample shown(int frame) { return {frame, 1}; }
Sample mixed(int upper, int lower) {
    Mix mix;
    mix.pairs.set(kit::pair_index(upper, lower));
    mix.pairs.set(kit::pair_index(lower, upper));
    return {kit::no_picture, 1, mix};
}

struct Case {
    const char* what;
    std::vector<Sample> passes;  // from picture 5, turning forward one phase a pass
    bool anywhere;               // whether every desktop's trace follows
    bool on_windows;             // whether a Windows desktop's trace follows
};

const Case cases[] = {
    {"each pass its own picture", {shown(6), shown(7), shown(8)}, true, true},
    {"a pass shows the next pass's picture", {shown(7), shown(7), shown(8)}, false, true},
    {"a pass shows the next pass's rows over its own", {mixed(7, 6), shown(7), shown(8)}, false, true},
    {"the last pass shows the next one's picture", {shown(6), shown(7), shown(9)}, false, true},
    {"its own rows over the next pass's", {mixed(6, 7), shown(7), shown(8)}, false, true},
    {"the rows of the pass after next over its own", {mixed(8, 6), shown(7), shown(8)}, false, false},
    {"the next pass's rows over another picture", {mixed(7, 5), shown(7), shown(8)}, false, false},
    {"the picture of the pass after next", {shown(8), shown(8), shown(9)}, false, false},
    {"no picture", {{kit::no_picture, 1}, shown(7), shown(8)}, false, false},
    {"the window gone", {{kit::window_gone, 1}, shown(7), shown(8)}, false, false},
    {"two phases a pass", {shown(7), shown(9), shown(11)}, false, false},
    {"backward", {shown(4), shown(3), shown(2)}, false, false},
};

class CopiedLate : public ::testing::TestWithParam<Kind> {};

TEST_P(CopiedLate, OnlyWindowsLetsAPassShowTheNextOnesPicture) {
    for (const Case& c : cases) {
        Trace t = trace_of(GetParam(), 5);
        for (const Sample& s : c.passes) t.add(s);
        const bool expected = GetParam() == Kind::windows ? c.on_windows : c.anywhere;
        EXPECT_EQ(t.follows(e2e::turns(+1)), expected) << c.what << ": " << t.text();
    }
}

// A key at a still picture: the passes after it may run ahead by one pass only while the
// picture changes, never into the stretch where it stays.
TEST_P(CopiedLate, AStepAtAStillPictureIsExact) {
    const auto after_key = [&](std::vector<Sample> passes) {
        Trace t = trace_of(GetParam(), 5);
        t.add(shown(5));
        t.mark_input();
        for (const Sample& s : passes) t.add(s);
        return t;
    };
    const e2e::Course step = e2e::becomes([](int frame) { return e2e::step(frame, 1); });
    const bool windows = GetParam() == Kind::windows;

    const Trace torn = after_key({mixed(6, 5), shown(6), shown(6)});
    EXPECT_EQ(torn.follows(e2e::stays(), step), windows) << torn.text();
    // Left out of the changes only where it is let through.
    const std::vector<int> changes = windows ? std::vector<int>{6} : std::vector<int>{kit::no_picture, 6};
    EXPECT_EQ(torn.changes(), changes);

    const Trace overshot = after_key({shown(7), shown(7), shown(7)});
    EXPECT_FALSE(overshot.follows(e2e::stays(), step)) << overshot.text();
    const Trace torn_too_far = after_key({mixed(7, 5), shown(6), shown(6)});
    EXPECT_FALSE(torn_too_far.follows(e2e::stays(), step)) << torn_too_far.text();
    const Trace torn_at_rest = after_key({shown(6), mixed(7, 6), shown(6)});
    EXPECT_FALSE(torn_at_rest.follows(e2e::stays(), step)) << torn_at_rest.text();
    EXPECT_EQ(torn_at_rest.changes().size(), 3u) << torn_at_rest.text();
}

TEST(CopiedLateText, AMixIsShownAsItsTwoPictures) {
    Trace t = trace_of(Kind::windows, 5);
    for (const Sample& s : {mixed(7, 6), shown(7)}) t.add(s);
    EXPECT_EQ(t.text(), "5 | 6/7 7");
}

INSTANTIATE_TEST_SUITE_P(, CopiedLate, ::testing::Values(Kind::x11, Kind::wayland, Kind::browser, Kind::windows),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_names[static_cast<int>(info.param)]);
                         });

}  // namespace
