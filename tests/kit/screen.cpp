#include "kit/screen.h"

#include <X11/Xutil.h>
#include <png.h>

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
        if (const std::string error = decode_holders(embedded_frames(), holders); !error.empty())
            throw std::runtime_error("cannot decode the program's pictures: " + error);
        for (int i = 0; i < frame_count; ++i) {
            auto& visible = visible_[i];
            visible.reserve(static_cast<std::size_t>(frame_visible_width) * frame_visible_height);
            for (int y = 0; y < frame_visible_height; ++y)
                for (int x = 0; x < frame_visible_width; ++x)
                    visible.push_back(holders[i].pixels[static_cast<std::size_t>(y) * Picture::width + x] & rgb_mask);
        }
        for (int i = 0; i < frame_count; ++i)
            for (int j = 0; j < i; ++j)
                if (visible_[i] == visible_[j])
                    throw std::runtime_error("pictures " + std::to_string(j) + " and " + std::to_string(i) +
                                             " look the same in the window");
    }

    // Whether a picture's visible part could lie at `area` (a pixel of an image `pitch` pixels
    // wide), drawn at `scale`: a few of its pixels, spread over it, match.
    bool might_be_at(const std::uint32_t* area, int pitch, int scale) const {
        constexpr int across = 8, down = 6;
        for (const auto& v : visible_) {
            bool fits = true;
            for (int j = 0; j < down && fits; ++j)
                for (int i = 0; i < across && fits; ++i) {
                    const int x = (2 * i + 1) * frame_visible_width / (2 * across);
                    const int y = (2 * j + 1) * frame_visible_height / (2 * down);
                    fits = area[static_cast<std::size_t>(y) * scale * pitch + x * scale] ==
                           v[static_cast<std::size_t>(y) * frame_visible_width + x];
                }
            if (fits) return true;
        }
        return false;
    }

    int identify(const std::uint32_t* pixels, int likely) const {
        // Most looks find the picture of the look before, or its neighbour.
        const int first[] = {likely, likely + 1, likely - 1};
        for (const int i : first)
            if (i >= 0 && i < frame_count && same(i, pixels)) return i;
        for (int i = 0; i < frame_count; ++i)
            if (same(i, pixels)) return i;
        return no_picture;
    }

private:
    bool same(int i, const std::uint32_t* pixels) const {
        return std::memcmp(visible_[i].data(), pixels, visible_[i].size() * sizeof(std::uint32_t)) == 0;
    }

    std::array<std::vector<std::uint32_t>, frame_count> visible_;
};

const Catalogue& catalogue() {
    static const Catalogue pictures;
    return pictures;
}

}  // namespace

std::optional<Image> grab(Display* display, Window window, int x, int y, int w, int h) {
    XImage* xi = XGetImage(display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                           ZPixmap);
    if (xi == nullptr) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    const bool plain = xi->bits_per_pixel == 32 && xi->byte_order == LSBFirst && xi->red_mask == 0xFF0000 &&
                       xi->green_mask == 0x00FF00 && xi->blue_mask == 0x0000FF;
    for (int row = 0; row < h; ++row) {
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(row) * w;
        if (plain) {
            std::memcpy(out, xi->data + static_cast<std::ptrdiff_t>(row) * xi->bytes_per_line,
                        static_cast<std::size_t>(w) * 4);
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
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

int identify_frame(const std::uint32_t* pixels, int likely) { return catalogue().identify(pixels, likely); }

std::optional<Position> locate_client_area(const Image& image, int scale) {
    const int w = frame_visible_width * scale, h = frame_visible_height * scale;
    std::vector<std::uint32_t> area(static_cast<std::size_t>(frame_visible_width) * frame_visible_height);
    for (int y = 0; y + h <= image.height; ++y)
        for (int x = 0; x + w <= image.width; ++x) {
            if (!catalogue().might_be_at(&image.pixels[static_cast<std::size_t>(y) * image.width + x], image.width, scale))
                continue;
            bool blocks = true;
            for (int ay = 0; ay < frame_visible_height && blocks; ++ay)
                for (int ax = 0; ax < frame_visible_width && blocks; ++ax) {
                    const int px = x + ax * scale, py = y + ay * scale;
                    const std::uint32_t c = image.at(px, py);
                    for (int by = 0; by < scale && blocks; ++by)
                        for (int bx = 0; bx < scale && blocks; ++bx) blocks = image.at(px + bx, py + by) == c;
                    area[static_cast<std::size_t>(ay) * frame_visible_width + ax] = c;
                }
            if (blocks && identify_frame(area.data()) >= 0) return Position{x - frame_x * scale, y - frame_y * scale};
        }
    return std::nullopt;
}

int identify_frame(const Image& frame_area) {
    if (frame_area.width != frame_visible_width || frame_area.height != frame_visible_height) return no_picture;
    return identify_frame(frame_area.pixels.data());
}

}  // namespace kit
