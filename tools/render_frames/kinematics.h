#pragma once

#include "render_frames/cam_profile.h"
#include "render_frames/geometry.h"

namespace valvetrain {

enum class Valve { intake, exhaust };

// Two positions of the rocker's sliding pivot: low lift and high lift.
enum class LiftSetting { low = 0, high = 1 };

// Each side of the valve train is laid out in its own frame, in mm: the origin
// is the tip of the closed valve, +y runs up the stem away from the valve head
// and +x runs from the valve towards its camshaft.
//
// The rocker is a see-saw: a roller at its outer end rides on the cam, a
// rounded pad at its inner end presses on the valve tip, and it turns about a
// pin that slides in an arc-shaped slot. A control lever swung about a fixed
// shaft places the pin near the valve (low setting, short valve arm) or near
// the cam (high setting, long valve arm).
struct LeverLayout {
    double rocker_length = 50.0;  // pad centre to roller axle
    double pad_radius = 6.0;      // also the height of the pin/axle line over the tip
    double roller_radius = 6.0;
    double pivot_low = 22.0;    // pad centre to pin, low setting
    double pivot_high = 31.5;   // pad centre to pin, high setting
    double control_arm = 18.0;  // control shaft to pin
};

struct SideTiming {
    double nose_angle_deg;  // camshaft angle at which the nose faces the roller
    int spin;               // +1: the shaft turns counter-clockwise in the side's frame
};

struct RockerPose {
    double rocker_angle = 0.0;   // rad, counter-clockwise about the pin; opening is positive
    double follower_lift = 0.0;  // mm the roller rises along the follower axis
    double valve_lift = 0.0;     // mm the valve moves down its stem
    Vec2 pivot;                  // pin centre
    Vec2 roller_centre;
    Vec2 pad_centre;
    Vec2 cam_centre;
    double cam_nose_angle = 0.0;  // rad, direction of the nose from the cam centre
    Vec2 control_shaft;
    double control_arm_angle = 0.0;  // rad from straight down, counter-clockwise
};

class ValveTrain {
public:
    ValveTrain();

    const CamProfile& cam() const { return cam_; }
    const LeverLayout& lever() const { return lever_; }
    const SideTiming& timing(Valve v) const { return v == Valve::intake ? intake_ : exhaust_; }

    // Distance from the pad centre to the pin.
    double pivot_offset(LiftSetting s) const;
    // Valve arm over cam arm: valve motion per unit of follower motion.
    double lever_ratio(LiftSetting s) const;

    Vec2 cam_centre() const;
    Vec2 control_shaft() const;
    double control_arm_angle(LiftSetting s) const;

    RockerPose pose(Valve v, double camshaft_deg, LiftSetting s) const;
    double valve_lift(Valve v, double camshaft_deg, LiftSetting s) const { return pose(v, camshaft_deg, s).valve_lift; }

private:
    CamProfile cam_;
    LeverLayout lever_;
    SideTiming intake_;
    SideTiming exhaust_;
};

}  // namespace valvetrain
