// The harness's judgement of what a window showed pass by pass: on every desktop a pass that
// was seen shows its own picture, not the next pass's nor a mix of two.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "harness/trace.h"

namespace {

using e2e::Trace;
using kit::Mix;
using kit::Sample;

// How each kind of desktop's scenarios build their traces (see Scenario::record).
enum class Kind { x11, wayland, browser };
constexpr const char* kind_names[] = {"X11", "Wayland", "Browser"};

Trace trace_of(Kind kind, int from) {
    Trace t(from, kind == Kind::wayland ? 1 : 0);
    if (kind == Kind::browser) t.mark_composited();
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
    bool follows;
};

const Case cases[] = {
    {"each pass its own picture", {shown(6), shown(7), shown(8)}, true},
    {"a pass shows the next pass's picture", {shown(7), shown(7), shown(8)}, false},
    {"a pass shows the next pass's rows over its own", {mixed(7, 6), shown(7), shown(8)}, false},
    {"the last pass shows the next one's picture", {shown(6), shown(7), shown(9)}, false},
    {"its own rows over the next pass's", {mixed(6, 7), shown(7), shown(8)}, false},
    {"the rows of the pass after next over its own", {mixed(8, 6), shown(7), shown(8)}, false},
    {"the next pass's rows over another picture", {mixed(7, 5), shown(7), shown(8)}, false},
    {"the picture of the pass after next", {shown(8), shown(8), shown(9)}, false},
    {"no picture", {{kit::no_picture, 1}, shown(7), shown(8)}, false},
    {"the window gone", {{kit::window_gone, 1}, shown(7), shown(8)}, false},
    {"two phases a pass", {shown(7), shown(9), shown(11)}, false},
    {"backward", {shown(4), shown(3), shown(2)}, false},
};

class PassByPass : public ::testing::TestWithParam<Kind> {};

TEST_P(PassByPass, EachPassSeenShowsItsOwnPicture) {
    for (const Case& c : cases) {
        Trace t = trace_of(GetParam(), 5);
        for (const Sample& s : c.passes) t.add(s);
        EXPECT_EQ(t.follows(e2e::turns(+1)), c.follows) << c.what << ": " << t.text();
    }
}

// A key at a still picture: one step, neither torn on its way nor beyond.
TEST_P(PassByPass, AStepAtAStillPictureIsExact) {
    const auto after_key = [&](std::vector<Sample> passes) {
        Trace t = trace_of(GetParam(), 5);
        t.add(shown(5));
        t.mark_input();
        for (const Sample& s : passes) t.add(s);
        return t;
    };
    const e2e::Course step = e2e::becomes([](int frame) { return e2e::step(frame, 1); });

    const Trace torn = after_key({mixed(6, 5), shown(6), shown(6)});
    EXPECT_FALSE(torn.follows(e2e::stays(), step)) << torn.text();
    EXPECT_EQ(torn.changes(), (std::vector<int>{kit::no_picture, 6}));

    const Trace overshot = after_key({shown(7), shown(7), shown(7)});
    EXPECT_FALSE(overshot.follows(e2e::stays(), step)) << overshot.text();
    const Trace torn_too_far = after_key({mixed(7, 5), shown(6), shown(6)});
    EXPECT_FALSE(torn_too_far.follows(e2e::stays(), step)) << torn_too_far.text();
    const Trace torn_at_rest = after_key({shown(6), mixed(7, 6), shown(6)});
    EXPECT_FALSE(torn_at_rest.follows(e2e::stays(), step)) << torn_at_rest.text();
    EXPECT_EQ(torn_at_rest.changes().size(), 3u) << torn_at_rest.text();
}

// A browser's drawings not seen by a look: the browser's repeats of a picture, or a picture it
// replaced within milliseconds, but never more pictures than drawings.
TEST(BrowserTrace, DrawingsNotSeenStandForRepeatsOrPicturesReplacedBeforeTheLook) {
    const auto twice = [](int frame) { return Sample{frame, 2}; };  // the first of the two not seen
    const struct {
        const char* what;
        std::vector<Sample> passes;  // from picture 5, turning forward one phase a pass
        bool follows;
    } browser_cases[] = {
        {"a picture replaced before the look", {shown(6), twice(8), shown(9)}, true},
        {"two pictures replaced before the look", {shown(6), Sample{9, 3}, shown(10)}, true},
        {"a repeat before the next picture", {shown(6), twice(7), shown(8)}, true},
        {"a repeat of a still picture", {shown(6), twice(6), shown(7)}, true},
        {"a phase lost without a drawing", {shown(6), shown(8), shown(9)}, false},
        {"two phases lost in one drawing", {shown(6), twice(9), shown(10)}, false},
    };
    for (const auto& c : browser_cases) {
        Trace t = trace_of(Kind::browser, 5);
        for (const Sample& s : c.passes) t.add(s);
        EXPECT_EQ(t.follows(e2e::turns(+1)), c.follows) << c.what << ": " << t.text();
    }
}

// A long rotation with a drawing not seen before every look, then a wrong picture: judged
// without trying each of the 2^40 choices of which unseen drawings were passes.
TEST(BrowserTrace, ALongTraceWithDrawingsNotSeenBeforeEveryLookIsJudged) {
    Trace t = trace_of(Kind::browser, 5);
    int frame = 5;
    for (int look = 0; look < 40; ++look) t.add(Sample{frame = e2e::step(frame, 1), 2});
    EXPECT_TRUE(t.follows(e2e::turns(+1))) << t.text();
    t.add(shown(e2e::step(frame, -1)));
    EXPECT_FALSE(t.follows(e2e::turns(+1))) << t.text();
}

TEST(TraceText, AMixIsShownAsItsTwoPictures) {
    Trace t = trace_of(Kind::x11, 5);
    for (const Sample& s : {mixed(7, 6), shown(7)}) t.add(s);
    EXPECT_EQ(t.text(), "5 | 6/7 7");
}

INSTANTIATE_TEST_SUITE_P(, PassByPass, ::testing::Values(Kind::x11, Kind::wayland, Kind::browser),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(kind_names[static_cast<int>(info.param)]);
                         });

}  // namespace
