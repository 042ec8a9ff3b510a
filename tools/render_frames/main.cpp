// Writes the animation's pictures, Image1.jpg .. Image24.jpg, into a folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "render_frames/files.h"
#include "render_frames/frame_schedule.h"
#include "render_frames/jpeg_writer.h"
#include "render_frames/kinematics.h"
#include "render_frames/scene.h"

namespace {

// Chosen so each picture comes out at about 22-24 KB.
constexpr int jpeg_quality = 81;

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks wrong usage, 1 below marks a failure while rendering or writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argc > 0 ? argv[0] : "render_frames");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        // Creates any missing parent folders and does nothing if the folder already exists.
        std::filesystem::create_directories(dir);
        const valvetrain::ValveTrain train;
        for (int n = 1; n <= valvetrain::picture_count; ++n) {
            // n stays within 1..picture_count, so frame_phase never throws here.
            const render::RgbImage image = render::render_frame(train, valvetrain::frame_phase(n));
            // Each picture is rendered, encoded and written before the next, replacing any earlier
            // file of the same name.
            render::write_file(dir / ("Image" + std::to_string(n) + ".jpg"), render::encode_jpeg(image, jpeg_quality));
        }
    } catch (const std::exception& e) {
        // Pictures written before the failure stay in the folder.
        std::fprintf(stderr, "render_frames: %s\n", e.what());
        return 1;
    }
    return 0;
}
