// Writes the animation's pictures, Image1.jpg .. Image24.jpg, into a folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "render_frames/frame_schedule.h"
#include "render_frames/jpeg_writer.h"
#include "render_frames/kinematics.h"
#include "render_frames/scene.h"

namespace {

// Chosen so each picture comes out at about 22-24 KB.
constexpr int jpeg_quality = 81;

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "render_frames");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const valvetrain::ValveTrain train;
        for (int n = 1; n <= valvetrain::picture_count; ++n) {
            const render::RgbImage image = render::render_frame(train, valvetrain::frame_phase(n));
            write_file(dir / ("Image" + std::to_string(n) + ".jpg"), render::encode_jpeg(image, jpeg_quality));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_frames: %s\n", e.what());
        return 1;
    }
    return 0;
}
