// Checks the committed pictures: the exact JPEG layout the viewer expects, and
// that the drawing stays clear of the strip the viewer cuts off.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

std::vector<std::uint8_t> read_frame(int n) {
    const std::string path = std::string(TORVANE_FRAMES_DIR) + "/Image" + std::to_string(n) + ".jpg";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned be16(const std::vector<std::uint8_t>& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

struct Segment {
    std::uint8_t marker;
    std::size_t data;    // offset of the first byte after the length field
    std::size_t length;  // bytes after the length field
};

// Marker segments from SOI up to and including the first SOS.
std::vector<Segment> header_segments(const std::vector<std::uint8_t>& b) {
    std::vector<Segment> out;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) {
            ADD_FAILURE() << "expected a marker at offset " << at;
            break;
        }
        const std::uint8_t marker = b[at + 1];
        const unsigned len = be16(b, at + 2);
        if (len < 2 || at + 2 + len > b.size()) {
            ADD_FAILURE() << "segment overruns the file at offset " << at;
            break;
        }
        out.push_back({marker, at + 4, len - 2u});
        if (marker == 0xDA) break;
        at += 2 + len;
    }
    return out;
}

bool is_start_of_frame(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

class FrameFile : public ::testing::TestWithParam<int> {};

TEST_P(FrameFile, IsBaselineJfif420At512x384) {
    const std::vector<std::uint8_t> b = read_frame(GetParam());
    ASSERT_GE(b.size(), 20u * 1024) << "missing or too small";
    EXPECT_LE(b.size(), 35u * 1024);
    ASSERT_EQ(b[0], 0xFF);
    ASSERT_EQ(b[1], 0xD8);
    EXPECT_EQ(b[b.size() - 2], 0xFF);
    EXPECT_EQ(b[b.size() - 1], 0xD9);

    const std::vector<Segment> segs = header_segments(b);
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(segs.back().marker, 0xDA) << "no scan found";

    // JFIF APP0 comes first.
    const Segment& app0 = segs.front();
    ASSERT_EQ(app0.marker, 0xE0);
    ASSERT_GE(app0.length, 12u);
    const std::uint8_t* j = b.data() + app0.data;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(j), 5), std::string("JFIF\0", 5));
    EXPECT_EQ(j[5], 1) << "JFIF major version";
    EXPECT_EQ(j[6], 1) << "JFIF minor version";
    EXPECT_EQ(j[7], 1) << "density units (dots per inch)";
    EXPECT_EQ(be16(b, app0.data + 8), 96u);
    EXPECT_EQ(be16(b, app0.data + 10), 96u);

    int frames = 0;
    for (const Segment& s : segs) {
        if (!is_start_of_frame(s.marker)) continue;
        ++frames;
        EXPECT_EQ(s.marker, 0xC0) << "only baseline frames (SOF0) are allowed";
        ASSERT_EQ(s.length, 6u + 3u * 3u);
        const std::uint8_t* f = b.data() + s.data;
        EXPECT_EQ(f[0], 8) << "sample precision";
        EXPECT_EQ(be16(b, s.data + 1), 384u) << "rows";
        EXPECT_EQ(be16(b, s.data + 3), 512u) << "columns";
        ASSERT_EQ(f[5], 3) << "components";
        EXPECT_EQ(f[6 + 1], 0x22) << "luminance sampling";
        EXPECT_EQ(f[9 + 1], 0x11) << "Cb sampling";
        EXPECT_EQ(f[12 + 1], 0x11) << "Cr sampling";
    }
    EXPECT_EQ(frames, 1);
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

struct DecodeError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void on_decode_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1); }

bool decode(const std::vector<std::uint8_t>& bytes, Decoded& out) {
    jpeg_decompress_struct cinfo;
    DecodeError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = on_decode_error;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The viewer shows columns 0..507 and rows 0..381; everything drawn must keep
// clear of the cut-off strip with some margin.
TEST_P(FrameFile, DrawingKeepsClearOfTheCutOffEdges) {
    Decoded img;
    ASSERT_TRUE(decode(read_frame(GetParam()), img));
    ASSERT_EQ(img.width, 512);
    ASSERT_EQ(img.height, 384);
    constexpr int margin = 6;
    constexpr int shown_width = 508;
    constexpr int shown_height = 382;
    int lit = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const bool near_cut = x >= shown_width - margin || y >= shown_height - margin;
            const bool near_edge = near_cut || x < margin || y < margin;
            if (!near_edge) continue;
            const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
            // Allow for the encoder's ringing around dark content.
            if (p[0] > 24 || p[1] > 24 || p[2] > 24) ++lit;
        }
    }
    EXPECT_EQ(lit, 0) << "pixels drawn in the border strip";
}

INSTANTIATE_TEST_SUITE_P(Pictures, FrameFile, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Image" + std::to_string(info.param);
                         });

}  // namespace
