// Whole runs of the program against a scripted window system: what each event pump
// delivers goes in, the sequence of pictures shown comes out.
#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace {

class Run : public ::testing::Test {
protected:
    Holders images;
    FakePlatform platform{images};
    Form1 form{platform, images, no_wait};

    // Script: `fill` for the 23 pumps of the frame fill (empty batches by default), then
    // one batch per loop pass.
    void script(std::vector<std::vector<Event>> loop, std::vector<std::vector<Event>> fill = {}) {
        fill.resize(23);
        platform.pumps = std::move(fill);
        for (auto& batch : loop) platform.pumps.push_back(std::move(batch));
    }

    // The pictures the loop showed, after the first one that the fill showed.
    std::vector<int> loop_frames() const { return {platform.shown.begin() + 1, platform.shown.end()}; }
};

TEST_F(Run, FillShowsImage1FirstThenPumps23TimesAndTheLoopRotatesForward) {
    script(std::vector<std::vector<Event>>(14));
    const RunEnd end = run_form(form);
    EXPECT_EQ(end.kind, RunEnd::script_done);
    ASSERT_FALSE(platform.shown.empty());
    EXPECT_EQ(platform.shown[0], 0);
    for (int i = 0; i < frame_count; ++i) EXPECT_EQ(form.frames[i], &images[i]) << "entry " << i;
    // 23 fill pumps, then one per pass; 14 passes ran their Delay, the 15th ran out of script.
    EXPECT_EQ(platform.pumps_run, 23 + 14);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3}));
    for (std::size_t i = 23; i < platform.k_at_pump.size(); ++i) EXPECT_EQ(platform.k_at_pump[i], 1000000.0f);
}

TEST_F(Run, NothingButTheFirstPictureIsShownDuringTheFill) {
    std::vector<std::vector<Event>> fill(23, std::vector<Event>{Key{'+'}, Move{5, 5}});
    script({}, fill);
    run_form(form);
    EXPECT_EQ(platform.pumps_run, 23);
    EXPECT_EQ(platform.shown, std::vector<int>({0, 1})) << "Image1 during the fill, then the first pass";
}

TEST_F(Run, OneKeyPressFromTypingToRotation) {
    // "*" stops the start-up rotation one step on; "+" then moves two phases, then one a pass.
    script({{}, {Key{'*'}}, {}, {Key{'+'}}, {}, {}});
    run_form(form);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2, 3, 3, 5, 6, 7}));
    EXPECT_EQ(form.state.n, 1);
    EXPECT_EQ(form.state.mm, 1);
}

TEST_F(Run, BackwardRotationWrapsFrom0To11) {
    script({{Key{'-'}}, {}, {}, {}});
    run_form(form);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 11, 10, 9, 8}));
}

TEST_F(Run, OnlyTheLastCommandOfAPumpIsActedOn) {
    script({{Key{'+'}, Key{'/'}}, {}, {Key{'-'}, Key{'*'}}, {}});
    run_form(form);
    // "/" stops the rotation "+" would have flagged: the start-up rotation steps back.
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 0, 0, 1, 1}));
}

TEST_F(Run, SpaceShowsTheOtherLiftSettingAtTheSamePhase) {
    script({{Key{'*'}}, {Key{' '}}, {Key{' '}, Key{' '}}, {Key{' '}}, {}});
    run_form(form);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2, 14, 14, 2, 2}));
}

TEST_F(Run, ASpaceOrKeysDuringTheFillDoNotLast) {
    script({{}}, {{Key{' '}}, {Key{' '}}, {Key{' '}}, {Key{'/'}}});
    run_form(form);
    EXPECT_EQ(form.state.hl, 0);
    EXPECT_EQ(form.state.updo, 1);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2}));
}

TEST_F(Run, AClickDuringTheFillStartsTheLoopInScrubMode) {
    script({{}, {Move{100, 50}}, {Move{100, 60}}, {Move{100, 30}}, {}}, {{Click{}}});
    run_form(form);
    EXPECT_EQ(form.state.nm, 1);
    // The start-up rotation runs on until the first scrub movement steps and stops it;
    // then down steps forward, up steps back.
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2, 3, 4, 3, 3}));
    EXPECT_EQ(platform.k_at_pump.back(), 10000.0f);
}

TEST_F(Run, ScrubModeStopsARotationAndLeavingItResumesTheRotation) {
    script({{Key{'-'}},
            {},
            {Click{}},  // into scrub mode: the backward rotation goes on...
            {},
            {Move{200, 80}},  // ...until the first movement stops it where it stands
            {Move{200, 90}},  // down: one step forward
            {Move{260, 90}},  // sideways: forward too
            {Move{260, 10}},  // up: one step back
            {Click{}},        // back to speed mode: the backward rotation resumes
            {},
            {}});
    run_form(form);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 11, 10, 9, 8, 8, 9, 10, 9, 8, 7, 6}));
    EXPECT_EQ(form.state.nm, 0);
    EXPECT_EQ(form.state.m, 1);
    EXPECT_EQ(platform.k_at_pump.back(), 10000.0f) << "k keeps the scrub value until a speed-mode move";
}

TEST_F(Run, SpeedModeMovementSetsThePaceOfTheNextPass) {
    script({{Move{0, 100}}, {Move{511, 191.5f}}, {}});
    run_form(form);
    EXPECT_EQ(platform.k_at_pump[23], 1000000.0f);
    EXPECT_EQ(platform.k_at_pump[24], 0.0f);
    EXPECT_EQ(platform.k_at_pump[25], static_cast<float>(511.0 * 20.0 * 191.5));
}

TEST_F(Run, ClickThenPassThenClickConsumesThePendingCommandAgain) {
    // "*" is pending when scrub mode is entered; the second click brings it back after the
    // pass between the clicks consumed it, so it steps again.
    script({{Key{'*'}}, {Key{'*'}, Click{}}, {Click{}}, {}});
    run_form(form);
    EXPECT_EQ(loop_frames(), (std::vector<int>{1, 2, 3, 4, 4}));
}

TEST_F(Run, EscOrADoubleClickEndsTheRunAtOnce) {
    for (const std::vector<Event>& batch :
         {std::vector<Event>{Key{27}, Key{'+'}}, std::vector<Event>{Click{}, DblClick{}, Key{'+'}}}) {
        FakePlatform p{images};
        Form1 f{p, images, no_wait};
        std::vector<std::vector<Event>> pumps(23);
        pumps.push_back({});
        pumps.push_back(batch);
        p.pumps = pumps;
        EXPECT_EQ(run_form(f).kind, RunEnd::ended);
        EXPECT_EQ(p.shown, (std::vector<int>{0, 1, 2})) << "no frame after the end";
        EXPECT_NE(f.state.n, 3) << "nothing after the end runs";
    }
}

TEST_F(Run, EscDuringTheFillEndsBeforeTheLoop) {
    script({{}}, {{}, {}, {Key{27}}});
    EXPECT_EQ(run_form(form).kind, RunEnd::ended);
    EXPECT_EQ(platform.shown, std::vector<int>{0});
    EXPECT_EQ(platform.pumps_run, 3);
}

TEST_F(Run, ACorruptedStateEndsWithAReportInsteadOfReadingOutsideTheTable) {
    // No handler can write these: a phase no rule brings back into range.
    form.state.l = 30;
    form.state.m = 2;
    script({{}});
    const RunEnd end = run_form(form);
    EXPECT_EQ(end.kind, RunEnd::failed);
    EXPECT_EQ(end.reason, "frame index out of range");
    EXPECT_EQ(platform.shown, std::vector<int>{0});
}

}  // namespace
