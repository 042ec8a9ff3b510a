// Writes the program's icon into a folder: torvane-N.png at each size of the icon theme,
// torvane.svg, and torvane-N.rgba, the window's own picture as plain RGBA bytes (straight
// alpha, rows top to bottom), which the program carries without needing a PNG decoder.
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render_frames/files.h"
#include "render_frames/kinematics.h"
#include "render_frames/scene.h"

namespace {

namespace fs = std::filesystem;

constexpr int icon_sizes[] = {TORVANE_ICON_SIZES};
constexpr int window_icon_size = TORVANE_WINDOW_ICON_SIZE;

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
        for (const int side : icon_sizes) {
            const fs::path png = dir / ("torvane-" + std::to_string(side) + ".png");
            const Surface icon = image(train, side, png);
            check(cairo_surface_write_to_png(icon.get(), png.c_str()), png);
        }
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
