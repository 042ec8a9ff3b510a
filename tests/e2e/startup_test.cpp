// Start-up: the window as it first appears, and the rotation it starts by itself.
#include "harness/scenario.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

class StartUp : public Scenario, public ::testing::WithParamInterface<Desktop> {
protected:
    void expect_page_caption_and_size(const std::string& caption);
};

std::string text_property(Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return text;
}

TEST_P(StartUp, CaptionAndClientSize) {
    start_program(GetParam());
    const std::string caption = "Torvane            SpaceBar:NextLift            + - / * mouse           ESC to Quit";
    if (in_browser()) {
        expect_page_caption_and_size(caption);
        return;
    }
    if (session() == Session::wayland) {
        const std::vector<std::string> titles = weston()->requests("xdg_toplevel.set_title");
        ASSERT_FALSE(titles.empty()) << "the window has no title";
        EXPECT_EQ(titles.back(), '"' + caption + '"') << "the title differs";
        // The client area was found at the scale; its buffer must be of that scale.
        const std::vector<std::string> scales = weston()->requests("wl_surface.set_buffer_scale");
        EXPECT_NE(std::find(scales.begin(), scales.end(), std::to_string(scale())), scales.end())
            << "no surface of buffer scale " << scale();
        return;
    }
    EXPECT_EQ(text_property(display(), window(), XA_WM_NAME, AnyPropertyType), caption) << "WM_NAME differs";
    EXPECT_EQ(text_property(display(), window(), XInternAtom(display(), "_NET_WM_NAME", False),
                            XInternAtom(display(), "UTF8_STRING", False)),
              caption)
        << "_NET_WM_NAME differs";
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display(), window(), &a), 0);
    EXPECT_EQ(a.width, 512 * scale()) << "client area width";
    EXPECT_EQ(a.height, 384 * scale()) << "client area height";
}

// The page's title is the caption, which the browser's window carries; a title bar shows it
// above the display area, a canvas of 512 x 384 blocks of scale x scale device pixels.
void StartUp::expect_page_caption_and_size(const std::string& caption) {
    await_animation();  // the program sets the title as it starts
    // The page keeps the caption's runs of spaces as no-break spaces, which a title does not collapse.
    const auto read_title = [&] {
        std::string title = text_property(display(), window(), XInternAtom(display(), "_NET_WM_NAME", False),
                                          XInternAtom(display(), "UTF8_STRING", False));
        for (std::size_t at = title.find("\xC2\xA0"); at != std::string::npos; at = title.find("\xC2\xA0", at))
            title.replace(at, 2, " ");
        return title;
    };
    // A browser names its window after the page's title only some time after the page sets it,
    // and Firefox adds its own name after a dash.
    std::string title;
    wait_until(
        [&] {
            title = read_title();
            title = title.substr(0, title.find(" \xE2\x80\x94 "));
            return title == caption;
        },
        5s);
    EXPECT_EQ(title, caption) << "the browser window's title (the page's) differs";
    const int s = scale();
    const Origin o = origin();
    XWindowAttributes a;
    ASSERT_NE(XGetWindowAttributes(display(), window(), &a), 0);
    EXPECT_TRUE(o.x >= 0 && o.y >= 0 && o.x + 512 * s <= a.width && o.y + 384 * s <= a.height)
        << "the display area at (" << o.x << ", " << o.y << "), 512 x 384 at scale " << s << ", is not whole in the "
        << a.width << " x " << a.height << " window";
    const std::optional<Image> page = grab(display(), window(), 0, 0, o.x + 512 * s + 1, o.y + 384 * s + 1);
    ASSERT_TRUE(page.has_value()) << "the window could not be read back";
    const std::uint32_t background = page->at(0, page->height - 1);
    EXPECT_NE(page->at(o.x + 8 * s, o.y - 4), background) << "no title bar above the display area";
    EXPECT_EQ(page->at(o.x + 512 * s - 1, o.y + 100), display_area::highlight_rgb)
        << "the display area's right edge is not at 512 x " << s;
    EXPECT_EQ(page->at(o.x + 512 * s, o.y + 100), background) << "the canvas is wider than 512 x " << s;
    EXPECT_EQ(page->at(o.x + 100, o.y + 384 * s), background) << "the canvas is taller than 384 x " << s;
    EXPECT_NE(page->at(o.x + 100, o.y + 384 * s - 1), background) << "the canvas is shorter than 384 x " << s;
}

// The desktop entry's StartupWMClass, from the entry the build writes.
std::string startup_wm_class() {
    std::ifstream entry(TORVANE_DESKTOP_ENTRY);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(entry, line);)
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return {};
}

// The desktop entry's id: its file name without ".desktop".
std::string desktop_entry_id() { return std::filesystem::path(TORVANE_DESKTOP_ENTRY).stem().string(); }

// On Linux only: under Wine, WM_CLASS is Wine's and _NET_WM_ICON the sizes Windows asks for.
class Identity : public StartUp {};

TEST_P(Identity, CarriesItsIconAndTheClassItsDesktopEntryNames) {
    start_program(GetParam());
    if (session() == Session::wayland) {
        // Wayland has no window icon: the compositor finds the icon through the app id.
        const std::vector<std::string> ids = weston()->requests("xdg_toplevel.set_app_id");
        ASSERT_FALSE(ids.empty()) << "the window has no app id";
        EXPECT_EQ(ids.back(), '"' + desktop_entry_id() + '"') << "the app id does not name the desktop entry";
        return;
    }
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display(), window(), &hint), 0) << "the window has no WM_CLASS";
    const std::string instance = hint.res_name, wm_class = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(instance, "torvane");
    EXPECT_FALSE(startup_wm_class().empty()) << "no StartupWMClass in " << TORVANE_DESKTOP_ENTRY;
    EXPECT_EQ(wm_class, startup_wm_class()) << "the desktop entry would not find the window";

    // _NET_WM_ICON: width, height, then width x height ARGB pixels, not all transparent.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display(), window(), XInternAtom(display(), "_NET_WM_ICON", False), 0, 1 << 16, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    const auto* icon = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
    ASSERT_TRUE(data != nullptr && format == 32 && count >= 2) << "the window has no _NET_WM_ICON";
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    EXPECT_EQ(count, 2 + icon[0] * icon[1]);
    unsigned long opaque = 0;
    for (unsigned long i = 2; i < count; ++i) opaque += ((icon[i] >> 24) & 0xFF) == 0xFF;  // longs may be sign-extended
    EXPECT_GT(opaque, count / 8) << "the icon is (nearly) all transparent";
    EXPECT_LT(opaque, count - 2) << "the icon has no transparent background";
    XFree(data);
}

// Luminance 0 ... 255 of a pixel, enough to tell the border's dark and light edges apart.
int brightness(std::uint32_t rgb) {
    return static_cast<int>((299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

TEST_P(StartUp, SunkenBorderAroundThePictureAtTwoTwo) {
    start_program(GetParam());
    await_animation();  // the border comes with the first repaint, just after Image1
    const int s = scale();
    const std::optional<Image> client = grab_client();
    ASSERT_TRUE(client.has_value()) << "the window could not be read back";
    // A sunken edge, two pixels wide at the standard scale: dark along the top and the left,
    // light along the right.
    for (int x = s; x < 510 * s; ++x)
        for (int y = 0; y < 2 * s; ++y)
            ASSERT_LT(brightness(client->at(x, y)), 160) << "top border not dark at (" << x << ", " << y << ")";
    for (int y = s; y < 384 * s; ++y) {
        for (int x = 0; x < 2 * s; ++x)
            ASSERT_LT(brightness(client->at(x, y)), 160) << "left border not dark at (" << x << ", " << y << ")";
        for (int x = 510 * s; x < 512 * s; ++x)
            ASSERT_GE(brightness(client->at(x, y)), 180) << "right border not light at (" << x << ", " << y << ")";
    }
    EXPECT_GE(frame(), 0) << "the 508 x 382 picture pixels at (2, 2), each an exact " << s << " x " << s
                          << " block, are not one of the pictures";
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

INSTANTIATE_TEST_SUITE_P(, StartUp, desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Browser, StartUp, browser_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Firefox, StartUp, firefox_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(WebKit, StartUp, webkit_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(Viewport, StartUp, viewport_desktops, desktop_name);
INSTANTIATE_TEST_SUITE_P(, Identity, ::testing::ValuesIn(linux_desktops), desktop_name);

}  // namespace
}  // namespace e2e
