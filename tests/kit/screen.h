#pragma once

#include <X11/Xlib.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frames/picture.h"
#include "window/display_area.h"

namespace kit {

// The server's and the decoder's fourth byte of a pixel carry nothing.
constexpr std::uint32_t rgb_mask = 0xFFFFFF;

// Pixels read back from the X server, 0xRRGGBB, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Where a client area lies in a window: (0, 0) for a program's own window, elsewhere for a
// page's canvas inside a browser's window or a Wayland client's surface inside the
// compositor's output window.
struct Origin {
    int x = 0, y = 0;
};

// The outer top-left corner of the display area drawn at `scale` in `image` (a capture of a
// window that holds it somewhere: a browser's, a compositor's output), found by its sunken
// border; nullopt if absent.
std::optional<Origin> find_display_area(const Image& image, int scale);

// The part of `window` at (x, y) of size w x h as the server shows it; nullopt when the
// window is gone or the part is not on screen.
std::optional<Image> grab(Display* display, Window window, int x, int y, int w, int h);

// Writes `image` as a PNG file; false if it could not.
bool write_png(const Image& image, const std::string& path);
// A PNG file's pixels as ARGB, alpha in the top byte; nullopt if it cannot be read.
std::optional<Image> read_png(const std::string& path);

// Where the frame picture sits in the client area, and how much of it is visible: the
// display area's inner area, cut off by the client area's bottom edge.
constexpr int frame_x = display_area::border;
constexpr int frame_y = display_area::border;
constexpr int frame_visible_width = display_area::inner_width;
constexpr int frame_visible_height = display_area::client_height - display_area::border;

// What identify_frame reports besides a picture's index 0 ... 23 (holder ImageN is N - 1).
constexpr int no_picture = -1;   // something on screen, but none of the 24 pictures
constexpr int window_gone = -2;  // the window could not be read back at all

// Which of the 24 pictures the visible frame area shows, exactly; `pixels` are 508 x 382
// values 0xRRGGBB. `likely` (a picture index or -1) is compared first.
int identify_frame(const std::uint32_t* pixels, int likely = -1);
int identify_frame(const Image& frame_area);

// Where the pair of pictures a and b is kept in a Mix.
constexpr std::size_t pair_index(int a, int b) { return static_cast<std::size_t>(a * frame_count + b); }

// Two of the pictures at once: what a window shows when the X server copied its pixels while
// the program was drawing another picture over them. Each pixel is one picture's or the
// other's: mostly one's rows above the other's, but where the two met they take turns, and the
// drawing was seen to leave a band of the old picture inside the new one. Pictures agree in
// many pixels, so more than one pair may make up what was shown.
struct Mix {
    std::bitset<frame_count * frame_count> pairs;  // at pair_index(a, b) and pair_index(b, a)

    // Whether pixels of `a` and of `b`, each a part, make up what was shown.
    bool of(int a, int b) const { return pairs.test(pair_index(a, b)); }
    // The first pair that does.
    std::pair<int, int> pair() const {
        for (int a = 0; a < frame_count; ++a)
            for (int b = a + 1; b < frame_count; ++b)
                if (of(a, b)) return {a, b};
        return {no_picture, no_picture};
    }
    bool operator==(const Mix&) const = default;
};

// The mix of two different pictures that the visible frame area shows; `drawn` is it as drawn
// at `scale` (each picture pixel a scale x scale block, 0xRRGGBB). nullopt when it is no such
// mix: one picture alone, three, or anything else.
std::optional<Mix> identify_mix(const std::uint32_t* drawn, int scale);

}  // namespace kit
