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

struct DecodeError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void on_decode_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeError*>(cinfo->err)->jump, 1); }

// What libjpeg's own header reading says about a file, and its pixels when asked for them;
// all empty when libjpeg gave up.
struct Decoded {
    bool header_read = false;
    bool saw_jfif = false;
    int jfif_major = 0, jfif_minor = 0;
    int density_unit = 0, x_density = 0, y_density = 0;
    bool progressive = false, arithmetic = false;
    int precision = 0;
    int width = 0, height = 0;
    struct Component {
        int h_sampling, v_sampling;
    };
    std::vector<Component> components;
    std::vector<std::uint8_t> rgb;  // empty unless the pixels were asked for and decoded
};

Decoded decode(const std::vector<std::uint8_t>& bytes, bool pixels) {
    Decoded out;
    jpeg_decompress_struct cinfo;
    DecodeError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = on_decode_error;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};  // nothing read is kept: `out` may have been changed after the jump point
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.header_read = true;
    out.saw_jfif = cinfo.saw_JFIF_marker;
    out.jfif_major = cinfo.JFIF_major_version;
    out.jfif_minor = cinfo.JFIF_minor_version;
    out.density_unit = cinfo.density_unit;
    out.x_density = cinfo.X_density;
    out.y_density = cinfo.Y_density;
    out.progressive = cinfo.progressive_mode;
    out.arithmetic = cinfo.arith_code;
    out.precision = cinfo.data_precision;
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    for (int i = 0; i < cinfo.num_components; ++i)
        out.components.push_back({cinfo.comp_info[i].h_samp_factor, cinfo.comp_info[i].v_samp_factor});
    if (pixels) {
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        out.rgb.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

class FrameFile : public ::testing::TestWithParam<int> {};

TEST_P(FrameFile, IsBaselineJfif420At512x384) {
    const std::vector<std::uint8_t> b = read_frame(GetParam());
    ASSERT_GE(b.size(), 20u * 1024) << "missing or too small";
    EXPECT_LE(b.size(), 35u * 1024);
    // libjpeg reads up to the first scan only: the end of the file is checked here.
    EXPECT_EQ(b[b.size() - 2], 0xFF);
    EXPECT_EQ(b[b.size() - 1], 0xD9) << "the file does not end with its end-of-image marker";

    const Decoded h = decode(b, false);
    ASSERT_TRUE(h.header_read) << "libjpeg cannot read the header";
    ASSERT_TRUE(h.saw_jfif) << "no JFIF marker";
    EXPECT_EQ(h.jfif_major, 1) << "JFIF major version";
    EXPECT_EQ(h.jfif_minor, 1) << "JFIF minor version";
    EXPECT_EQ(h.density_unit, 1) << "density units (dots per inch)";
    EXPECT_EQ(h.x_density, 96);
    EXPECT_EQ(h.y_density, 96);
    // Baseline: sequential, Huffman-coded, 8-bit samples (this libjpeg's API has no SOF0 flag).
    EXPECT_FALSE(h.progressive) << "progressive";
    EXPECT_FALSE(h.arithmetic) << "arithmetic coding";
    EXPECT_EQ(h.precision, 8) << "sample precision";
    EXPECT_EQ(h.height, 384) << "rows";
    EXPECT_EQ(h.width, 512) << "columns";
    ASSERT_EQ(h.components.size(), 3u) << "components";
    EXPECT_EQ(h.components[0].h_sampling, 2) << "luminance sampling across";
    EXPECT_EQ(h.components[0].v_sampling, 2) << "luminance sampling down";
    for (std::size_t c = 1; c < 3; ++c) {
        EXPECT_EQ(h.components[c].h_sampling, 1) << "chroma component " << c << " sampling across";
        EXPECT_EQ(h.components[c].v_sampling, 1) << "chroma component " << c << " sampling down";
    }
}

// The viewer shows columns 0..507 and rows 0..381; everything drawn must keep
// clear of the cut-off strip with some margin.
TEST_P(FrameFile, DrawingKeepsClearOfTheCutOffEdges) {
    const Decoded img = decode(read_frame(GetParam()), true);
    ASSERT_FALSE(img.rgb.empty()) << "libjpeg cannot decode it";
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

INSTANTIATE_TEST_SUITE_P(Pictures, FrameFile, ::testing::Range(1, 25), [](const ::testing::TestParamInfo<int>& info) {
    return "Image" + std::to_string(info.param);
});

}  // namespace
