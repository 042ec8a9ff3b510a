// Start-up: the window as it first appears, and the rotation it starts by itself.
#include "harness/scenario.h"

#include <X11/Xatom.h>

namespace e2e {
namespace {

class StartUp : public Scenario, public ::testing::WithParamInterface<WindowManager> {};

std::string text_property(Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return text;
}

TEST_P(StartUp, CaptionAndClientSize) {
    start_program(GetParam());
    const std::string caption =
        "Torvane            SpaceBar:NextLift            + - / * mouse           ESC to Quit";
    EXPECT_EQ(text_property(display(), window(), XA_WM_NAME, AnyPropertyType), caption) << "WM_NAME differs";
    EXPECT_EQ(text_property(display(), window(), XInternAtom(display(), "_NET_WM_NAME", False),
                            XInternAtom(display(), "UTF8_STRING", False)),
              caption)
        << "_NET_WM_NAME differs";
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display(), window(), &a), 0);
    EXPECT_EQ(a.width, 512) << "client area width";
    EXPECT_EQ(a.height, 384) << "client area height";
}

// Luminance 0 ... 255 of a pixel, enough to tell the border's dark and light edges apart.
int brightness(std::uint32_t rgb) {
    return static_cast<int>((299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

TEST_P(StartUp, SunkenBorderAroundThePictureAtTwoTwo) {
    start_program(GetParam());
    await_animation();  // the border comes with the first repaint, just after Image1
    const std::optional<Image> client = grab(display(), window(), 0, 0, 512, 384);
    ASSERT_TRUE(client.has_value()) << "the window could not be read back";
    // A sunken edge: dark along the top and the left, light along the right.
    for (int x = 1; x < 510; ++x)
        for (int y = 0; y < 2; ++y)
            ASSERT_LT(brightness(client->at(x, y)), 160) << "top border not dark at (" << x << ", " << y << ")";
    for (int y = 1; y < 384; ++y) {
        for (int x = 0; x < 2; ++x)
            ASSERT_LT(brightness(client->at(x, y)), 160) << "left border not dark at (" << x << ", " << y << ")";
        for (int x = 510; x < 512; ++x)
            ASSERT_GE(brightness(client->at(x, y)), 180) << "right border not light at (" << x << ", " << y << ")";
    }
    Image inside;
    inside.width = frame_visible_width;
    inside.height = frame_visible_height;
    for (int y = 0; y < frame_visible_height; ++y)
        for (int x = 0; x < frame_visible_width; ++x) inside.pixels.push_back(client->at(frame_x + x, frame_y + y));
    EXPECT_GE(identify_frame(inside), 0) << "the 508 x 382 pixels at (2, 2) are not one of the pictures, unscaled";
}

TEST_P(StartUp, ShowsImage1ThenRotatesForwardThroughTheTwelvePhasesOfLiftZero) {
    start_program(GetParam());
    // Image1 is up only while the frame table fills and may be gone before the window is found;
    // either way every later pass shows the next phase, through a whole cycle and its wrap.
    const int first = await_picture();
    EXPECT_EQ(lift_of(first), 0) << "the first picture seen, " << first << ", is not of lift setting 0";
    const Trace t = watch(changes(13));
    EXPECT_TRUE(t.changes().size() >= 13 && t.follows(stays(), turns(+1)))
        << "the start-up rotation went wrong: " << t.against(stays(), turns(+1));
}

INSTANTIATE_TEST_SUITE_P(, StartUp, ::testing::Values(WindowManager::none, WindowManager::openbox), wm_name);

}  // namespace
}  // namespace e2e
