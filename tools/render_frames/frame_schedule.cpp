/*
 * Maps a 1-based picture number to the lift setting and camshaft angle it shows.
 */
#include "render_frames/frame_schedule.h"

#include <stdexcept>
#include <string>

namespace valvetrain {

FramePhase frame_phase(int picture) {
    if (picture < 1 || picture > picture_count) {
        throw std::out_of_range("picture number " + std::to_string(picture) + " outside 1.." +
                                std::to_string(picture_count));
    }
    const int index = picture - 1;
    const LiftSetting setting = index < phases_per_setting ? LiftSetting::low : LiftSetting::high;
    const int phase = index % phases_per_setting;
    // Picture 14 gives index 13, which is past the first twelve, so high setting, phase 1,
    // camshaft angle 30 degrees.
    return {setting, phase * (360.0 / phases_per_setting)};
}

}  // namespace valvetrain
