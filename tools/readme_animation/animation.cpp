#include "readme_animation/animation.h"

#include <algorithm>
#include <stdexcept>

namespace readme_animation {

namespace {

constexpr std::uint8_t see_through = palette_colours;
// A pixel shown in a colour no farther from its new one than a grey 8 levels off is left as it
// is: the JPEG pictures' noise would otherwise redraw much of the still parts in every picture.
// Nearer limits cost size fast: 5 levels made 480 kB, 8 makes about 370 kB.
constexpr int keep_distance = colour_distance(0x000000, 0x080808);

}  // namespace

int delay_cs(int i) {
    const auto end_cs = [](int pictures) { return (200 * pictures + pictures_per_second) / (2 * pictures_per_second); };
    return end_cs(i + 1) - end_cs(i);
}

std::vector<GifFrame> animation_frames(std::span<const std::vector<Rgb>> pictures, int width, int height,
                                       std::span<const Rgb> palette) {
    if (palette.size() > palette_colours)
        throw std::invalid_argument("the palette must leave the see-through index free");
    NearestColour nearest(palette);
    std::vector<std::uint8_t> shown;  // what the GIF shows so far, as palette indices
    std::vector<GifFrame> frames;
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        const std::vector<Rgb>& picture = pictures[n];
        std::vector<std::uint8_t> wanted(picture.size(), see_through);
        int left = width, top = height, right = -1, bottom = -1;  // the changed pixels' bounds
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * width + x;
                if (!shown.empty() && colour_distance(palette[shown[p]], picture[p]) <= keep_distance) continue;
                wanted[p] = nearest(picture[p]);
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        GifFrame frame;
        frame.delay_cs = delay_cs(static_cast<int>(n));
        if (right < 0) {  // nothing to draw: one see-through pixel keeps the picture's time
            left = top = right = bottom = 0;
        }
        frame.left = left, frame.top = top;
        frame.width = right - left + 1, frame.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y) {
            const auto row = wanted.begin() + static_cast<std::ptrdiff_t>(y) * width;
            frame.indices.insert(frame.indices.end(), row + left, row + right + 1);
        }
        if (!shown.empty()) frame.see_through = see_through;
        shown.resize(picture.size());
        for (std::size_t p = 0; p < picture.size(); ++p)
            if (wanted[p] != see_through) shown[p] = wanted[p];
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace readme_animation
