// Writes the program's icon into a folder: torvane-N.png at each size of the icon theme and
// of the web app, torvane.svg, torvane-N.rgba, the window's own picture as plain RGBA bytes
// (straight alpha, rows top to bottom), which the program carries without needing a PNG
// decoder, and the web app's full-bleed icons on the page's background: torvane-maskable-N.png
// and iOS's torvane-touch-N.png.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "render_frames/files.h"
#include "render_frames/kinematics.h"
#include "render_frames/scene.h"

namespace {

namespace fs = std::filesystem;

constexpr int icon_sizes[] = {TORVANE_ICON_SIZES};
constexpr int web_icon_sizes[] = {TORVANE_WEB_ICON_SIZES};
constexpr int window_icon_size = TORVANE_WINDOW_ICON_SIZE;
constexpr int maskable_icon_size = TORVANE_MASKABLE_ICON_SIZE;
constexpr int touch_icon_size = TORVANE_TOUCH_ICON_SIZE;
constexpr const char* page_background = TORVANE_PAGE_BACKGROUND;  // "rrggbb"

// A home screen may cut a maskable icon down to the circle of 80 % of its side about its
// centre (the safe zone); iOS rounds its icon's corners. The mechanism goes into the square
// inscribed in a slightly smaller circle, so that not even its anti-aliased edge is cut.
constexpr double safe_diameter = 0.8;
constexpr double drawn_diameter = 0.76;

void check(cairo_status_t status, const fs::path& what) {
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(what.string() + ": " + cairo_status_to_string(status));
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

void paint(cairo_surface_t* target, cairo_surface_t* icon, const fs::path& what) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, icon, 0.0, 0.0);
    cairo_paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    check(status, what);
}

Surface image(const valvetrain::ValveTrain& train, int side, const fs::path& what) {
    const Surface icon(render::record_icon(train, side), cairo_surface_destroy);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), cairo_surface_destroy);
    paint(surface.get(), icon.get(), what);
    cairo_surface_flush(surface.get());
    return surface;
}

// The icon on an opaque square of the page's background, the mechanism within the safe zone.
Surface full_bleed_image(const valvetrain::ValveTrain& train, int side, const fs::path& what) {
    static_assert(drawn_diameter < safe_diameter);
    const double inner = std::floor(side * drawn_diameter / std::sqrt(2.0));
    const Surface icon(render::record_icon(train, inner), cairo_surface_destroy);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), cairo_surface_destroy);
    const unsigned long rgb = std::stoul(page_background, nullptr, 16);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    const double at = std::round((side - inner) / 2);
    cairo_set_source_surface(cr, icon.get(), at, at);
    cairo_paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    check(status, what);
    cairo_surface_flush(surface.get());
    return surface;
}

// cairo keeps premultiplied native-endian ARGB; SDL's RGBA32 wants straight R, G, B, A bytes.
std::vector<std::uint8_t> straight_rgba(cairo_surface_t* surface) {
    const int side = cairo_image_surface_get_width(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < side; ++x) {
            const std::uint32_t a = row[x] >> 24;
            for (const int shift : {16, 8, 0}) {
                const std::uint32_t c = (row[x] >> shift) & 0xFF;
                out.push_back(static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a));
            }
            out.push_back(static_cast<std::uint8_t>(a));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "render_icon");
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        fs::create_directories(dir);
        const valvetrain::ValveTrain train;
        const auto write_png = [&](int side) {
            const fs::path png = dir / ("torvane-" + std::to_string(side) + ".png");
            check(cairo_surface_write_to_png(image(train, side, png).get(), png.c_str()), png);
        };
        for (const int side : icon_sizes) write_png(side);
        const fs::path rgba = dir / ("torvane-" + std::to_string(window_icon_size) + ".rgba");
        render::write_file(rgba, straight_rgba(image(train, window_icon_size, rgba).get()));

        const int svg_side = *std::ranges::max_element(icon_sizes);
        const fs::path svg = dir / "torvane.svg";
        // Declared first, so that it outlives the document it is painted on.
        const Surface icon(render::record_icon(train, svg_side), cairo_surface_destroy);
        const Surface vector(cairo_svg_surface_create(svg.c_str(), svg_side, svg_side), cairo_surface_destroy);
        paint(vector.get(), icon.get(), svg);
        cairo_surface_finish(vector.get());
        check(cairo_surface_status(vector.get()), svg);

        // After the SVG, which names its parts by a count of cairo's surfaces so far.
        for (const int side : web_icon_sizes) write_png(side);
        for (const auto& [name, side] : {std::pair{"maskable", maskable_icon_size}, {"touch", touch_icon_size}}) {
            const fs::path png = dir / ("torvane-" + std::string(name) + "-" + std::to_string(side) + ".png");
            check(cairo_surface_write_to_png(full_bleed_image(train, side, png).get(), png.c_str()), png);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
