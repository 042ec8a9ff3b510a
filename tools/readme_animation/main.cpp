// Writes the README's animated picture from the program's 24 pictures: one rotation in each lift
// setting at the program's pace, looping forever.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "frames/decode.h"
#include "readme_animation/animation.h"
#include "readme_animation/gif_writer.h"
#include "readme_animation/palette.h"
#include "render_frames/files.h"

namespace {

using readme_animation::Rgb;

// ImageN.jpg in 0xRRGGBB pixels, decoded as the program decodes it.
std::vector<Rgb> read_picture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const std::vector<unsigned char> jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture picture;
    const std::string error = decode_picture(jpeg, picture);
    if (!error.empty()) throw std::runtime_error(path.string() + ": " + error);
    std::vector<Rgb> rgb;
    rgb.reserve(picture.pixels.size());
    // channels_of swaps red and blue or nothing, so it also takes a pixel back to 0xRRGGBB.
    for (const std::uint32_t pixel : picture.pixels) rgb.push_back(channels_of(pixel & 0xFFFFFF));
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FRAMES_DIR OUTPUT.gif\n", argc > 0 ? argv[0] : "readme_animation");
        return 2;
    }
    try {
        // Image1-12 are one turn in the first lift setting, Image13-24 the same in the second.
        std::vector<std::vector<Rgb>> pictures;
        for (int n = 1; n <= frame_count; ++n)
            pictures.push_back(read_picture(std::filesystem::path(argv[1]) / ("Image" + std::to_string(n) + ".jpg")));
        const std::vector<Rgb> palette = readme_animation::choose_palette(pictures, readme_animation::palette_colours);
        const std::vector<readme_animation::GifFrame> frames = readme_animation::animation_frames(
            pictures, Picture::width, Picture::height, palette);
        render::write_file(argv[2], readme_animation::write_gif(Picture::width, Picture::height, palette, frames));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "readme_animation: %s\n", e.what());
        return 1;
    }
    return 0;
}
