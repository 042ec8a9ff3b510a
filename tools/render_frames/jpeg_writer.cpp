/*
 * Encodes a packed RGB image as a JPEG in memory with libjpeg. encode_jpeg checks that the buffer
 * matches the size, then compress runs libjpeg into a buffer it allocates; any libjpeg error jumps
 * back to the setjmp in compress, which keeps the message and returns false. encode_jpeg then
 * copies the bytes out, frees the buffer on both paths and throws if compression failed.
 */
#include "render_frames/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace render {

namespace {

// libjpeg reports errors by calling error_exit, which must not return; jump
// back out instead of letting it terminate the process.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
    // The cast works because base is ErrorManager's first member and cinfo->err points at it, so
    // the same address is the whole ErrorManager with its jump buffer and message.
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Kept free of C++ objects with destructors because of the longjmp.
bool compress(const RgbImage& image, int quality, unsigned char** out, unsigned long* out_size, char* message) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = on_error;
    err.message[0] = '\0';
    // setjmp returns 0 when first called and non-zero only when on_error jumps back here.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With buffer null and size 0 from encode_jpeg, the memory destination allocates and grows the
    // output buffer itself.
    jpeg_mem_dest(&cinfo, out, out_size);

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must follow in_color_space, since the defaults are chosen from it; the settings after it
    // override those defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    // TRUE keeps every quantisation value within 8 bits, as a baseline decoder needs.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = FALSE;
    cinfo.dct_method = JDCT_ISLOW;

    // Luma sampled 2 × 2 against chroma at 1 × 1 halves the colour resolution both ways: 4:2:0.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }

    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;

    jpeg_start_compress(&cinfo, TRUE);
    const auto stride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row y starts y × width × 3 bytes in; the const_cast only satisfies libjpeg's non-const
        // row type.
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw std::runtime_error("encode_jpeg: pixel buffer does not match the image size");
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX];
    const bool ok = compress(image, quality, &buffer, &size, message);
    std::vector<std::uint8_t> bytes;
    if (ok) bytes.assign(buffer, buffer + size);
    // Runs whether or not compression worked, so the buffer is released before any throw.
    std::free(buffer);
    if (!ok) throw std::runtime_error(std::string("JPEG encoder: ") + message);
    return bytes;
}

}  // namespace render
