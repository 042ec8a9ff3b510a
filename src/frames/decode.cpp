/*
 * Decodes the embedded JPEG pictures with TurboJPEG into pixel words in this build's layout.
 * decode_picture opens its own decompressor, which unique_ptr destroys on every return, checks the
 * header's size, then decodes the whole picture. decode_holders runs it over the holders in order
 * and stops at the first failure, naming the holder.
 */
#include "frames/decode.h"

#include <turbojpeg.h>

#include <bit>
#include <memory>

namespace {
struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// TurboJPEG's text for its failure, or what failed when it gives none: a failure always has a reason.
std::string tj_failure(void* tj, const char* what_failed) {
    const char* text = tjGetErrorStr2(tj);
    // Falls back to `what_failed` on null or empty text, since decode_holders reads an empty
    // string as success.
    return text != nullptr && *text != '\0' ? text : what_failed;
}
}  // namespace

std::string decode_picture(std::span<const unsigned char> jpeg, Picture& out) {
    const std::unique_ptr<void, TjFree> tj(tjInitDecompress());
    if (!tj) return tj_failure(nullptr, "the JPEG decoder could not start");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return tj_failure(tj.get(), "not a JPEG picture");
    // Checked before the resize, so `pixels` always holds exactly 512 x 384 words.
    if (width != Picture::width || height != Picture::height)
        return "picture is " + std::to_string(width) + " x " + std::to_string(height) + ", not 512 x 384";
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    // On a little-endian machine BGRX bytes are XRGB8888 words, RGBX bytes XBGR8888 words.
    static_assert(std::endian::native == std::endian::little, "bytes are read as pixel words");
    // xrgb takes BGRX bytes, xbgr takes RGBX bytes.
    const int bytes = pixel_layout == PixelLayout::xrgb ? TJPF_BGRX : TJPF_RGBX;
    if (tjDecompress2(tj.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()),
                      reinterpret_cast<unsigned char*>(out.pixels.data()), width, 0, height, bytes,
                      TJFLAG_STOPONWARNING) != 0)
        return tj_failure(tj.get(), "the picture is damaged");  // refused, not shown half grey
    return {};
}

std::string decode_holders(std::span<const std::span<const unsigned char>, frame_count> jpegs, Holders& holders) {
    for (int i = 0; i < frame_count; ++i) {
        const std::string error = decode_picture(jpegs[i], holders[i]);
        // Holder ImageN is element N - 1, so a failure at i = 0 reads "Image1: ...".
        if (!error.empty()) return "Image" + std::to_string(i + 1) + ": " + error;
    }
    return {};
}
