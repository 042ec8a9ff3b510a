/*
 * Reads a window's pixels back from the X server and tells which of the program's embedded
 * pictures, or which mix of two of them, the frame area shows. A Catalogue built on first use
 * decodes every picture once and keeps only its visible part, masked to 0xRRGGBB. identify_frame
 * and identify_mix both go through that catalogue. grab masks the server's pixels the same way, so
 * the two compare value for value. find_display_area finds the display area's sunken border inside
 * a larger capture, and write_png and read_png move Images to and from files.
 */
#include "kit/screen.h"

#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "frames/decode.h"
#include "frames/embedded_frames.h"

namespace kit {

namespace {

// The visible part of each picture the program carries, as the window would show it.
class Catalogue {
public:
    Catalogue() {
        Holders holders;
        // Throws if decoding fails, or if two pictures share every visible pixel, since identify
        // could then not tell them apart.
        if (const std::string error = decode_holders(embedded_frames(), holders); !error.empty())
            throw std::runtime_error("cannot decode the program's pictures: " + error);
        for (int i = 0; i < frame_count; ++i) {
            auto& visible = visible_[i];
            // Each vector keeps the top-left visible corner row by row, at stride Picture::width
            // in the holder, so it has the same layout as a frame area read back from the window.
            visible.reserve(static_cast<std::size_t>(frame_visible_width) * frame_visible_height);
            for (int y = 0; y < frame_visible_height; ++y)
                for (int x = 0; x < frame_visible_width; ++x)
                    visible.push_back(holders[i].pixels[static_cast<std::size_t>(y) * Picture::width + x] & rgb_mask);
        }
        // Each pair is compared once (j < i): 24 pictures make 276 comparisons.
        for (int i = 0; i < frame_count; ++i)
            for (int j = 0; j < i; ++j)
                if (visible_[i] == visible_[j])
                    throw std::runtime_error("pictures " + std::to_string(j) + " and " + std::to_string(i) +
                                             " look the same in the window");
    }

    int identify(const std::uint32_t* pixels, int likely) const {
        // Most looks find the picture of the look before, or its neighbour.
        const int first[] = {likely, likely + 1, likely - 1};
        for (const int i : first)
            if (i >= 0 && i < frame_count && same(i, pixels)) return i;
        // Falls back to every picture in order; one already tried may be compared again, which
        // costs only time.
        for (int i = 0; i < frame_count; ++i)
            if (same(i, pixels)) return i;
        return no_picture;
    }

    // For each possible first picture, narrows `others` to the pictures that match every drawn
    // pixel that differs from `first`; each survivor paired with `first` accounts for the whole
    // drawing.
    std::optional<Mix> identify_mix(const std::uint32_t* drawn, int scale) const {
        const int width = frame_visible_width * scale;
        const int pixels = width * frame_visible_height * scale;
        // Picture i's pixel under pixel `at` of the frame area as drawn.
        const auto picture_at = [&](int i, int at) {
            // At scale 2 the width is 1016; at = 1016 * 5 + 7 lies in drawn row 5, column 7, which
            // is picture pixel (3, 2).
            return visible_[i][static_cast<std::size_t>(at / width / scale) * frame_visible_width + at % width / scale];
        };
        Mix mix;
        for (int first = 0; first < frame_count; ++first) {
            // The pictures that have every pixel that is not `first`'s; none left is the usual end.
            std::bitset<frame_count> others;
            others.set();
            others.reset(static_cast<std::size_t>(first));
            bool all_first = true;
            for (int at = 0; at < pixels && others.any(); ++at) {
                if (drawn[at] == picture_at(first, at)) continue;
                all_first = false;
                for (int other = 0; other < frame_count; ++other)
                    if (others.test(static_cast<std::size_t>(other)) && drawn[at] != picture_at(other, at))
                        others.reset(static_cast<std::size_t>(other));
            }
            // Reached only when no pixel differs from `first`, so the drawing is that picture by
            // itself.
            if (all_first) return std::nullopt;  // one picture alone
            // Every pixel being a's or b's is the same condition seen from a or from b, so a
            // matching pair is set under both pair_index orders.
            for (int other = 0; other < frame_count; ++other)
                if (others.test(static_cast<std::size_t>(other))) mix.pairs.set(pair_index(first, other));
        }
        // A picture all of whose pixels are another's is that one alone.
        if (mix.pairs.none()) return std::nullopt;
        return mix;
    }

private:
    bool same(int i, const std::uint32_t* pixels) const {
        return std::memcmp(visible_[i].data(), pixels, visible_[i].size() * sizeof(std::uint32_t)) == 0;
    }

    std::array<std::vector<std::uint32_t>, frame_count> visible_;
};

// A static local: built on the first call only; if the constructor throws, the exception goes to
// that caller and the next call tries again.
const Catalogue& catalogue() {
    static const Catalogue pictures;
    return pictures;
}

}  // namespace

std::optional<Origin> find_display_area(const Image& image, int s) {
    using namespace display_area;
    const int right = (outer_width - 1) * s;
    // The bounds keep the probes at y + s and x + right inside the image; requiring x - 1 not to
    // be shadow makes x the leftmost column of a shadow run.
    for (int y = 0; y + 2 * s <= image.height; ++y)
        for (int x = 0; x + right < image.width; ++x) {
            // The dark corner of the top and left edges, then where the top edge ends in the light one.
            if (image.at(x, y) != shadow_rgb || (x > 0 && image.at(x - 1, y) == shadow_rgb) ||
                image.at(x + s, y + s) != dark_shadow_rgb || image.at(x + right - s, y) != shadow_rgb ||
                image.at(x + right, y) != highlight_rgb)
                continue;
            // The left edge down the client area's height, as far as the image goes.
            const int seen = std::min(client_height * s, image.height - y);
            bool edge = true;
            for (int row = 0; row < seen && edge; ++row) edge = image.at(x, y + row) == shadow_rgb;
            if (edge) return Origin{x, y};
        }
    return std::nullopt;
}

std::optional<Image> grab(Display* display, Window window, int x, int y, int w, int h) {
    XImage* xi = XGetImage(display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                           ZPixmap);
    if (xi == nullptr) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    // The fast path copies whole rows, using bytes_per_line as the stride since rows may be
    // padded; any other layout goes through XGetPixel one pixel at a time.
    const bool plain = xi->bits_per_pixel == 32 && xi->byte_order == LSBFirst && xi->red_mask == 0xFF0000 &&
                       xi->green_mask == 0x00FF00 && xi->blue_mask == 0x0000FF;
    for (int row = 0; row < h; ++row) {
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(row) * w;
        if (plain) {
            std::memcpy(out, xi->data + static_cast<std::ptrdiff_t>(row) * xi->bytes_per_line,
                        static_cast<std::size_t>(w) * 4);
            // The fourth byte is dropped so that grabbed pixels equal the catalogue's.
            for (int col = 0; col < w; ++col) out[col] &= rgb_mask;
        } else {
            for (int col = 0; col < w; ++col) out[col] = static_cast<std::uint32_t>(XGetPixel(xi, col, row)) & rgb_mask;
        }
    }
    XDestroyImage(xi);
    return image;
}

bool write_png(const Image& image, const std::string& path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(image.pixels.size() * 3);
    // Repacks each pixel as three bytes R, G, B; the top byte is left out.
    for (const std::uint32_t p : image.pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng take rows as width * 3 bytes, tightly packed.
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

std::optional<Image> read_png(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
    png.format = PNG_FORMAT_BGRA;  // in memory B, G, R, A: ARGB as a little-endian word
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const bool ok = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    // Unlike grab's, these pixels keep alpha in the top byte.
    if (!ok) return std::nullopt;
    return image;
}

int identify_frame(const std::uint32_t* pixels, int likely) { return catalogue().identify(pixels, likely); }

std::optional<Mix> identify_mix(const std::uint32_t* drawn, int scale) {
    return catalogue().identify_mix(drawn, scale);
}

int identify_frame(const Image& frame_area) {
    // An Image of any other size is no_picture, as the catalogue compares exactly 508 x 382
    // values.
    if (frame_area.width != frame_visible_width || frame_area.height != frame_visible_height) return no_picture;
    return identify_frame(frame_area.pixels.data());
}

}  // namespace kit
