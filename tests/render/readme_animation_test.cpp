// The README's animated picture, read back with giflib, a decoder that is not ours: the GIF
// writer's bytes, the pictures' changed rectangles, and the committed file against the pictures.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frames/picture.h"
#include "readme_animation/animation.h"
#include "readme_animation/gif_writer.h"
#include "readme_animation/palette.h"

namespace {

namespace fs = std::filesystem;
using readme_animation::GifFrame;
using readme_animation::Rgb;

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* to, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), r->bytes->size() - r->at);
    std::memcpy(to, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// The whole GIF as giflib reads it; `reader` must outlive the result.
Gif slurp_gif(Reader& reader) {
    int error = 0;
    Gif gif(DGifOpen(&reader, read_bytes, &error));
    if (!gif) {
        ADD_FAILURE() << "giflib cannot open it: " << GifErrorString(error);
    } else if (DGifSlurp(gif.get()) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read it: " << GifErrorString(gif->Error);
        gif.reset();
    }
    return gif;
}

GraphicsControlBlock control_of(GifFileType* gif, int image) {
    GraphicsControlBlock gcb{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, image, &gcb), GIF_OK) << "picture " << image << " has no graphic control";
    return gcb;
}

// The repeat count of the NETSCAPE2.0 extension before the first picture, or -1 without one.
int repeat_count(GifFileType* gif) {
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] | data.Bytes[2] << 8;
    }
    return -1;
}

// What the GIF shows after each picture, in 0xRRGGBB: each drawn over the last, its
// see-through pixels leaving what was there.
std::vector<std::vector<Rgb>> shown_pictures(GifFileType* gif) {
    std::vector<std::vector<Rgb>> shown;
    std::vector<Rgb> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight);
    const ColorMapObject* colours = gif->SColorMap;
    for (int n = 0; n < gif->ImageCount; ++n) {
        const SavedImage& image = gif->SavedImages[n];
        const GifImageDesc& d = image.ImageDesc;
        const GraphicsControlBlock gcb = control_of(gif, n);
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT) << "picture " << n + 1;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == gcb.TransparentColor) continue;
                const GifColorType c = colours->Colors[index];
                canvas[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                    static_cast<Rgb>(c.Red << 16 | c.Green << 8 | c.Blue);
            }
        }
        shown.push_back(canvas);
    }
    return shown;
}

// Deterministic noise, for pictures LZW cannot shorten.
std::vector<std::uint8_t> noise(std::size_t count, unsigned seed, int colours) {
    std::vector<std::uint8_t> v(count);
    for (std::uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>((seed >> 16) % static_cast<unsigned>(colours));
    }
    return v;
}

GifFrame whole(int width, int height, std::vector<std::uint8_t> indices) {
    GifFrame f;
    f.width = width, f.height = height;
    f.indices = std::move(indices);
    f.delay_cs = 7;
    return f;
}

struct WriteCase {
    const char* name;
    int width, height;
    std::vector<Rgb> palette;
    std::vector<GifFrame> frames;
};

std::vector<WriteCase> write_cases() {
    std::vector<Rgb> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = static_cast<Rgb>(i * 0x010101);
    GifFrame corner = whole(3, 2, {1, 0, 1, 0, 1, 0});
    corner.left = 5, corner.top = 4, corner.see_through = 0, corner.delay_cs = 6;
    return {
        {"one pixel", 1, 1, {0xFF8000}, {whole(1, 1, {0})}},
        {"two colours, padded to 256", 4, 1, {0x000000, 0xFFFFFF}, {whole(4, 1, {0, 1, 1, 0})}},
        // One long run: its strings grow a pixel at a time, past the codes' first widening.
        {"one colour, 300 x 300", 300, 300, grey, {whole(300, 300, std::vector<std::uint8_t>(90000, 7))}},
        // Nearly every pair new: codes of every width, and the table fills and starts afresh
        // many times.
        {"noise of 256 colours", 256, 256, grey, {whole(256, 256, noise(65536, 1, 256))}},
        {"noise of 3 colours", 200, 150, grey, {whole(200, 150, noise(30000, 2, 3))}},
        {"a see-through rectangle over a whole picture", 8, 6, grey, {whole(8, 6, noise(48, 3, 256)), corner}},
    };
}

TEST(WriteGif, GiflibReadsBackEveryIndexAndSetting) {
    for (const WriteCase& c : write_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = readme_animation::write_gif(c.width, c.height, c.palette, c.frames);
        Reader reader{&bytes};
        const Gif gif = slurp_gif(reader);
        ASSERT_TRUE(gif);
        EXPECT_EQ(gif->SWidth, c.width);
        EXPECT_EQ(gif->SHeight, c.height);
        ASSERT_NE(gif->SColorMap, nullptr);
        ASSERT_EQ(gif->SColorMap->ColorCount, 256);
        for (std::size_t i = 0; i < c.palette.size(); ++i) {
            const GifColorType got = gif->SColorMap->Colors[i];
            EXPECT_EQ(static_cast<Rgb>(got.Red << 16 | got.Green << 8 | got.Blue), c.palette[i]) << "colour " << i;
        }
        EXPECT_EQ(repeat_count(gif.get()), 0) << "expected to loop forever";
        ASSERT_EQ(gif->ImageCount, static_cast<int>(c.frames.size()));
        for (int n = 0; n < gif->ImageCount; ++n) {
            const GifFrame& f = c.frames[n];
            const SavedImage& image = gif->SavedImages[n];
            EXPECT_EQ(image.ImageDesc.Left, f.left);
            EXPECT_EQ(image.ImageDesc.Top, f.top);
            ASSERT_EQ(image.ImageDesc.Width, f.width);
            ASSERT_EQ(image.ImageDesc.Height, f.height);
            EXPECT_FALSE(image.ImageDesc.Interlace);
            const std::vector<std::uint8_t> got(image.RasterBits, image.RasterBits + f.width * f.height);
            EXPECT_TRUE(got == f.indices) << "picture " << n + 1 << ": indices differ";
            const GraphicsControlBlock gcb = control_of(gif.get(), n);
            EXPECT_EQ(gcb.DelayTime, f.delay_cs);
            EXPECT_EQ(gcb.TransparentColor, f.see_through ? *f.see_through : NO_TRANSPARENT_COLOR);
            EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        }
    }
}

struct PaletteCase {
    const char* name;
    std::vector<std::pair<Rgb, int>> pixels;  // colour, how many
    int colours;
    std::vector<Rgb> expected;  // in any order
};

TEST(ChoosePalette, GivesEachGroupOfPixelsItsMeanColour) {
    const PaletteCase cases[] = {
        {"fewer colours than asked: each kept",
         {{0x000000, 5}, {0xFFFFFF, 1}, {0x1E3F7A, 9}, {0xC08040, 2}, {0x0A0A0B, 7}, {0x7F7F7F, 3}},
         255,
         {0x000000, 0xFFFFFF, 0x1E3F7A, 0xC08040, 0x0A0A0B, 0x7F7F7F}},
        {"one asked for two: their mean, rounded", {{0x101010, 4}, {0x101013, 4}}, 1, {0x101012}},
        {"two asked for two groups: each group's mean",
         {{0x102030, 2}, {0x142434, 2}, {0xE0C0A0, 1}, {0xE4C4A4, 3}},
         2,
         {0x122232, 0xE3C3A3}},
    };
    for (const PaletteCase& c : cases) {
        // Spread over two pictures, interleaved, as the pictures of an animation are.
        std::vector<std::vector<Rgb>> pictures(2);
        int i = 0;
        for (const auto& [colour, count] : c.pixels)
            for (int k = 0; k < count; ++k) pictures[i++ % 2].push_back(colour);
        std::vector<Rgb> palette = readme_animation::choose_palette(pictures, c.colours);
        std::vector<Rgb> expected = c.expected;
        std::sort(palette.begin(), palette.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(palette, expected) << c.name;
    }
}

// Three 8 x 6 pictures: a dark field; the same with a light 2 x 3 block at (5, 1) and a few
// pixels darkened by less than the GIF lets stand; and then the block moved to (1, 2).
TEST(AnimationFrames, DrawsOnlyTheRectangleThatChangedVisibly) {
    constexpr int w = 8, h = 6;
    constexpr Rgb dark = 0x202020, light = 0xE0E0E0, nearly_dark = 0x1D1D1D;
    const auto block_at = [&](int bx, int by) {
        std::vector<Rgb> p(w * h, dark);
        for (int y = by; y < by + 3; ++y)
            for (int x = bx; x < bx + 2; ++x) p[y * w + x] = light;
        return p;
    };
    std::vector<std::vector<Rgb>> pictures = {std::vector<Rgb>(w * h, dark), block_at(5, 1), block_at(1, 2)};
    for (const int p : {0, 7, 40, 47}) pictures[1][p] = nearly_dark;
    static_assert(readme_animation::colour_distance(dark, nearly_dark) > 0);
    const std::vector<Rgb> palette = {dark, light};
    const std::vector<GifFrame> frames = readme_animation::animation_frames(pictures, w, h, palette);

    struct Expected {
        int left, top, width, height;
    };
    const Expected rects[] = {{0, 0, 8, 6}, {5, 1, 2, 3}, {1, 1, 6, 4}};
    ASSERT_EQ(frames.size(), std::size(rects));
    for (std::size_t n = 0; n < frames.size(); ++n) {
        EXPECT_EQ(frames[n].left, rects[n].left) << "picture " << n + 1;
        EXPECT_EQ(frames[n].top, rects[n].top) << "picture " << n + 1;
        EXPECT_EQ(frames[n].width, rects[n].width) << "picture " << n + 1;
        EXPECT_EQ(frames[n].height, rects[n].height) << "picture " << n + 1;
        EXPECT_EQ(frames[n].see_through.has_value(), n > 0) << "picture " << n + 1;
    }
    const std::vector<std::uint8_t> bytes = readme_animation::write_gif(w, h, palette, frames);
    Reader reader{&bytes};
    const Gif gif = slurp_gif(reader);
    ASSERT_TRUE(gif);
    const std::vector<std::vector<Rgb>> shown = shown_pictures(gif.get());
    ASSERT_EQ(shown.size(), pictures.size());
    EXPECT_EQ(shown[0], pictures[0]);
    EXPECT_EQ(shown[1], block_at(5, 1)) << "the darkened pixels stay as shown";
    EXPECT_EQ(shown[2], block_at(1, 2));
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ImageN.jpg decoded straight to RGB bytes, not through the tool's reading of the program's
// pixel words: a mix-up of channels there shows here.
std::vector<Rgb> decoded_picture(int n) {
    const std::vector<std::uint8_t> jpeg =
        read_file(fs::path(TORVANE_FRAMES_DIR) / ("Image" + std::to_string(n) + ".jpg"));
    const std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    std::vector<std::uint8_t> bytes(3 * Picture::width * Picture::height);
    EXPECT_EQ(tjDecompress2(tj.get(), jpeg.data(), jpeg.size(), bytes.data(), Picture::width, 0, Picture::height,
                            TJPF_RGB, 0),
              0)
        << "Image" << n << ": " << tjGetErrorStr2(tj.get());
    std::vector<Rgb> rgb;
    for (std::size_t p = 0; p < bytes.size(); p += 3)
        rgb.push_back(static_cast<Rgb>(bytes[p] << 16 | bytes[p + 1] << 8 | bytes[p + 2]));
    return rgb;
}

// Mean difference of the channels, in levels.
double mean_difference(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    std::int64_t sum = 0;
    for (std::size_t p = 0; p < a.size(); ++p)
        for (int i = 0; i < 3; ++i)
            sum += std::abs(readme_animation::channel(a[p], i) - readme_animation::channel(b[p], i));
    return static_cast<double>(sum) / (3.0 * static_cast<double>(a.size()));
}

// Small enough to load quickly on the README's page.
constexpr std::uintmax_t readme_gif_budget = 400 * 1024;
// How far, on average, a picture shown may lie from the one the program shows: the palette
// and the pixels left standing cost about one level.
constexpr double faithful_levels = 1.5;
// And how few of its pixels may lie farther off than a grey 16 levels away, which shows: a few
// of the rarest colours, not a trail of pixels left standing.
constexpr Rgb far_off = 0x101010;
constexpr std::size_t far_off_share = 10000;  // at most one pixel in this many

TEST(ReadmeAnimation, CommittedGifShowsEveryPictureInOrderFaithfullyAtTheProgramsPace) {
    EXPECT_LE(fs::file_size(TORVANE_README_GIF), readme_gif_budget);
    const std::vector<std::uint8_t> bytes = read_file(TORVANE_README_GIF);
    Reader reader{&bytes};
    const Gif gif = slurp_gif(reader);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->SWidth, Picture::width);
    EXPECT_EQ(gif->SHeight, Picture::height);
    EXPECT_EQ(repeat_count(gif.get()), 0) << "expected to loop forever";
    ASSERT_EQ(gif->ImageCount, frame_count);

    // Picture n ends at n / 15 s, to the nearest hundredth (GIF's unit), so the pace holds over
    // any stretch and one pass takes 24 / 15 s exactly.
    const int rate = readme_animation::pictures_per_second;
    int elapsed_cs = 0;
    for (int n = 1; n <= frame_count; ++n) {
        elapsed_cs += control_of(gif.get(), n - 1).DelayTime;
        EXPECT_LE(2 * std::abs(rate * elapsed_cs - 100 * n), rate)
            << "picture " << n << " ends at " << elapsed_cs << " cs";
    }
    EXPECT_EQ(rate * elapsed_cs, 100 * frame_count);

    const std::vector<std::vector<Rgb>> shown = shown_pictures(gif.get());
    std::vector<std::vector<Rgb>> pictures;
    for (int n = 1; n <= frame_count; ++n) pictures.push_back(decoded_picture(n));
    for (int n = 0; n < frame_count; ++n) {
        const double own = mean_difference(shown[n], pictures[n]);
        EXPECT_LE(own, faithful_levels) << "picture " << n + 1 << " is " << own << " levels off Image" << n + 1;
        std::size_t far = 0;
        for (std::size_t p = 0; p < shown[n].size(); ++p)
            far += readme_animation::colour_distance(shown[n][p], pictures[n][p]) >
                   readme_animation::colour_distance(0, far_off);
        EXPECT_LE(far * far_off_share, shown[n].size())
            << "picture " << n + 1 << " has " << far << " pixels far off Image" << n + 1;
        for (int other = 0; other < frame_count; ++other) {
            if (other == n) continue;
            const double off = mean_difference(shown[n], pictures[other]);
            EXPECT_LT(own, off) << "picture " << n + 1 << " looks more like Image" << other + 1;
        }
    }
}

}  // namespace
