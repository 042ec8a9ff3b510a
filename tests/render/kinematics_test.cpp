// The valve train model the pictures are drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "render_frames/cam_profile.h"
#include "render_frames/frame_schedule.h"
#include "render_frames/kinematics.h"

namespace {

using valvetrain::CamProfile;
using valvetrain::frame_phase;
using valvetrain::LiftSetting;
using valvetrain::Valve;
using valvetrain::ValveTrain;
using valvetrain::Vec2;

// Both valves, walked by the loops below so every test covers each valve under each setting.
constexpr Valve valves[] = {Valve::intake, Valve::exhaust};
// Both lift settings, paired with each entry of valves in the nested loops below.
constexpr LiftSetting settings[] = {LiftSetting::low, LiftSetting::high};

// Highest valve lift found by peak and the camshaft angle where it was first reached; it stays {0,
// 0} if no sample lifts.
struct Peak {
    double lift = 0.0;
    double angle = 0.0;
};

// Samples one camshaft turn in 0.25 degree steps (1440 samples) and keeps the largest lift. The
// strict comparison keeps the earliest angle on a tie, so a flat top reports where it begins, and
// the angle is only as fine as the step.
Peak peak(const ValveTrain& t, Valve v, LiftSetting s) {
    Peak p;
    for (double a = 0.0; a < 360.0; a += 0.25) {
        const double lift = t.valve_lift(v, a, s);
        if (lift > p.lift) p = {lift, a};
    }
    return p;
}

// Unsigned distance between two camshaft angles, taken after wrap_degrees folds their difference,
// so it measures how far an angle sits from a valve's nose regardless of how many turns apart the
// raw values are.
double angle_between(double a, double b) { return std::abs(valvetrain::wrap_degrees(a - b)); }

// Exact equality is used for zero lift, so anywhere on the base circle (at or past half the
// duration from the nose, on either side and after wrapping by 360) the lift must be exactly 0.0.
// Both 0 and 360 must give max_lift, which checks that the profile repeats every turn.
TEST(CamProfile, FlatOnBaseCircleAndHighestAtNose) {
    const CamProfile cam;
    const double half = cam.duration_deg / 2.0;
    for (double off : {half, half + 0.5, 120.0, 180.0, -half, -150.0, 360.0 - half}) {
        EXPECT_EQ(cam.lift(off), 0.0) << off << " degrees from the nose";
    }
    EXPECT_DOUBLE_EQ(cam.lift(0.0), cam.max_lift);
    EXPECT_DOUBLE_EQ(cam.lift(360.0), cam.max_lift);
    // Rising all the way from the base circle to the nose, the same on both flanks.
    double previous = 0.0;
    // Walks from the flank edge in to the nose in 0.5 degree steps. Lift must never fall on the
    // way, and each offset must match its mirror, so the two flanks are symmetric.
    for (double off = half; off >= 0.0; off -= 0.5) {
        const double lift = cam.lift(off);
        EXPECT_GE(lift, previous) << off;
        EXPECT_DOUBLE_EQ(lift, cam.lift(-off)) << off;
        previous = lift;
    }
}

TEST(CamProfile, LeavesTheBaseCircleGently) {
    // The ramp: a small lift over the first part of the flank, before the main event.
    const CamProfile cam;
    const double half = cam.duration_deg / 2.0;
    EXPECT_LT(cam.lift(half - 1.0), 0.01 * cam.max_lift);
    // This offset from the nose is ramp_span of the half-duration in from the flank edge. For
    // example, a duration of 240 and a ramp_span of 0.25 put it 90 degrees from the nose, where
    // the lift must exceed half the ramp's share yet stay under 35% of max_lift.
    const double end_of_ramp = cam.lift(half * (1.0 - cam.ramp_span));
    EXPECT_GT(end_of_ramp, 0.5 * cam.ramp_lift_share * cam.max_lift);
    EXPECT_LT(end_of_ramp, 0.35 * cam.max_lift);
}

TEST(ValveTrain, NoLiftWhileTheRollerIsOnTheBaseCircle) {
    const ValveTrain t;
    // Keep away from the lobe's edges by more than the roller can swing.
    const double quiet = t.cam().duration_deg / 2.0 + 15.0;
    for (Valve v : valves) {
        for (LiftSetting s : settings) {
            const double nose = t.timing(v).nose_angle_deg;
            // 72 samples per valve and setting. Both the valve lift and the rocker angle must be
            // exactly zero, not just close.
            for (double a = 0.0; a < 360.0; a += 5.0) {
                if (angle_between(a, nose) < quiet) continue;
                const auto pose = t.pose(v, a, s);
                EXPECT_EQ(pose.valve_lift, 0.0) << "camshaft at " << a;
                EXPECT_EQ(pose.rocker_angle, 0.0) << "camshaft at " << a;
            }
        }
    }
}

TEST(ValveTrain, PeakLiftComesWhenTheNoseFacesTheRoller) {
    const ValveTrain t;
    for (Valve v : valves) {
        for (LiftSetting s : settings) {
            const Peak p = peak(t, v, s);
            // The roller swings on an arc, so the peak sits a little off the nose.
            EXPECT_LT(angle_between(p.angle, t.timing(v).nose_angle_deg), 5.0);
            const auto at_peak = t.pose(v, p.angle, s);
            EXPECT_NEAR(at_peak.follower_lift, t.cam().max_lift, 0.03 * t.cam().max_lift);
        }
    }
}

TEST(ValveTrain, ValveLiftIsFollowerLiftThroughTheLeverRatio) {
    const ValveTrain t;
    for (Valve v : valves) {
        for (LiftSetting s : settings) {
            // The angles mix open and closed positions, so the ratio is checked both at zero and
            // under lift. The tolerance only covers rounding.
            for (double a : {20.0, 60.0, 85.0, 130.0, 170.0, 200.0, 250.0}) {
                const auto pose = t.pose(v, a, s);
                EXPECT_NEAR(pose.valve_lift, pose.follower_lift * t.lever_ratio(s), 1e-9) << a;
            }
        }
    }
}

TEST(ValveTrain, HighSettingOpensAtLeastHalfAgainAsFar) {
    const ValveTrain t;
    for (Valve v : valves) {
        const double low = peak(t, v, LiftSetting::low).lift;
        const double high = peak(t, v, LiftSetting::high).lift;
        // The low setting must peak above 3.0 in valve_lift units, and the high setting at least
        // 1.5 times that for the same valve.
        EXPECT_GT(low, 3.0) << "the low setting must still open the valve visibly";
        EXPECT_GE(high, 1.5 * low);
    }
}

TEST(ValveTrain, SettingsDifferInThePivotNotInTheRestingRocker) {
    const ValveTrain t;
    const auto low = t.pose(Valve::intake, 0.0, LiftSetting::low);
    const auto high = t.pose(Valve::intake, 0.0, LiftSetting::high);
    // At camshaft angle 0 the pivot must move more than 5 units in x between settings, and the
    // control arm angle must differ.
    EXPECT_GT(high.pivot.x - low.pivot.x, 5.0) << "the pin must move visibly towards the cam";
    EXPECT_NE(low.control_arm_angle, high.control_arm_angle);
    // Both pin positions lie on the slot's arc about the control shaft.
    const Vec2 shaft = t.control_shaft();
    EXPECT_NEAR(valvetrain::length(low.pivot - shaft), t.lever().control_arm, 1e-9);
    EXPECT_NEAR(valvetrain::length(high.pivot - shaft), t.lever().control_arm, 1e-9);
}

// Shortest distance from p to a closed polygon: the modulo joins the last vertex back to the
// first. The projection parameter is clamped to [0, 1] so the nearest point stays on the segment.
// For example, p = (0, 1) against the segment from (-1, 0) to (1, 0) gives t = 0.5 and distance 1.
// An empty outline returns the largest double.
double distance_to_outline(Vec2 p, const std::vector<Vec2>& outline) {
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % outline.size()];
        const Vec2 ab = b - a;
        const double t = std::clamp(valvetrain::dot(p - a, ab) / valvetrain::dot(ab, ab), 0.0, 1.0);
        best = std::min(best, valvetrain::length(p - (a + t * ab)));
    }
    return best;
}

TEST(ValveTrain, RollerStaysInContactWithTheLobe) {
    const ValveTrain t;
    const double r = t.lever().roller_radius;
    // The lobe outline sampled at 1440 points for this roller radius, compared below against the
    // roller centre.
    const std::vector<Vec2> lobe = t.cam().outline(r, 1440);
    for (Valve v : valves) {
        for (LiftSetting s : settings) {
            for (double a = 0.0; a < 360.0; a += 7.5) {
                const auto pose = t.pose(v, a, s);
                // The roller centre in the lobe's own frame (nose along +x).
                const Vec2 rel = valvetrain::rotate(pose.roller_centre - pose.cam_centre, -pose.cam_nose_angle);
                // A roller centre touching the lobe lies one roller radius from the outline,
                // within 0.05, at every 7.5 degree sample.
                EXPECT_NEAR(distance_to_outline(rel, lobe), r, 0.05) << "camshaft at " << a;
            }
        }
    }
}

TEST(ValveTrain, LiftIsContinuousRoundTheWholeCycle) {
    const ValveTrain t;
    for (Valve v : valves) {
        for (LiftSetting s : settings) {
            const double step = 0.1;
            // A steep but smooth profile moves well under this per step.
            const double max_jump = 0.05;
            // Starts one step before 0 so the first comparison crosses the wrap.
            double previous = t.valve_lift(v, -step, s);
            // The 1e-9 keeps 360 in the loop despite error accumulated from adding 0.1. ASSERT
            // stops at the first jump so one fault does not flood the output.
            for (double a = 0.0; a <= 360.0 + 1e-9; a += step) {
                const double lift = t.valve_lift(v, a, s);
                ASSERT_LT(std::abs(lift - previous), max_jump) << "camshaft at " << a;
                previous = lift;
            }
            EXPECT_NEAR(t.valve_lift(v, 360.0, s), t.valve_lift(v, 0.0, s), 1e-9);
            // Lift must repeat with the camshaft turn, both across 360 and for negative angles.
            EXPECT_NEAR(t.valve_lift(v, -30.0, s), t.valve_lift(v, 330.0, s), 1e-9);
        }
    }
}

TEST(ValveTrain, EachValveIsOpenInSeveralPicturesAtDifferentPhases) {
    const ValveTrain t;
    for (LiftSetting s : settings) {
        int peak_phase[2] = {0, 0};
        for (int v = 0; v < 2; ++v) {
            const double top = peak(t, valves[v], s).lift;
            int open = 0;
            double best = -1.0;
            for (int phase = 0; phase < valvetrain::phases_per_setting; ++phase) {
                // Pictures are 30 degrees apart. A picture counts as open at 30% or more of this
                // valve's peak, and the strict comparison records the first picture with the
                // highest lift.
                const double lift = t.valve_lift(valves[v], phase * 30.0, s);
                if (lift >= 0.3 * top) ++open;
                if (lift > best) {
                    best = lift;
                    peak_phase[v] = phase;
                }
            }
            EXPECT_GE(open, 3) << (v == 0 ? "intake" : "exhaust");
            // Between 3 and 8 open pictures out of phases_per_setting.
            EXPECT_LE(open, 8) << "a valve that never closes shows no cycle";
        }
        EXPECT_NE(peak_phase[0], peak_phase[1]) << "intake and exhaust must be phased apart";
    }
}

// A picture number, starting at 1, with the setting and camshaft angle frame_phase must return for
// it.
struct ScheduleCase {
    int picture;
    LiftSetting setting;
    double camshaft_deg;
};

// GoogleTest calls this to print a parameter in failure messages.
void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << "picture " << c.picture << " -> setting " << static_cast<int>(c.setting) << ", " << c.camshaft_deg
        << " degrees";
}

class FrameSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(FrameSchedule, MapsPictureToSettingAndAngle) {
    const ScheduleCase c = GetParam();
    const auto phase = frame_phase(c.picture);
    EXPECT_EQ(phase.setting, c.setting);
    EXPECT_DOUBLE_EQ(phase.camshaft_deg, c.camshaft_deg);
}

// Pictures 1 to 12 use low and 13 to 24 use high, advancing 30 degrees per picture. For example,
// picture 7 gives (7 − 1) × 30 = 180, and picture 14 gives (14 − 13) × 30 = 30. Each case is named
// Picture followed by its number.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FrameSchedule,
    ::testing::Values(ScheduleCase{1, LiftSetting::low, 0.0}, ScheduleCase{2, LiftSetting::low, 30.0},
                      ScheduleCase{7, LiftSetting::low, 180.0}, ScheduleCase{12, LiftSetting::low, 330.0},
                      ScheduleCase{13, LiftSetting::high, 0.0}, ScheduleCase{14, LiftSetting::high, 30.0},
                      ScheduleCase{24, LiftSetting::high, 330.0}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return "Picture" + std::to_string(info.param.picture); });

// Picture n and picture n + phases_per_setting must share an angle and differ only in setting.
TEST(FrameSchedule, SamePhaseOfBothSetsShowsTheSameAngle) {
    for (int n = 1; n <= valvetrain::phases_per_setting; ++n) {
        EXPECT_EQ(frame_phase(n).camshaft_deg, frame_phase(n + valvetrain::phases_per_setting).camshaft_deg) << n;
        EXPECT_EQ(frame_phase(n).setting, LiftSetting::low);
        EXPECT_EQ(frame_phase(n + valvetrain::phases_per_setting).setting, LiftSetting::high);
    }
}

TEST(FrameSchedule, RejectsPicturesOutsideTheSet) {
    // Zero, negatives and numbers past the last picture must all throw out_of_range.
    for (int n : {-1, 0, 25, 100}) EXPECT_THROW(frame_phase(n), std::out_of_range) << n;
}

}  // namespace
