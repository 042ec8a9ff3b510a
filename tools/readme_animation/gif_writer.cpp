#include "readme_animation/gif_writer.h"

#include <algorithm>
#include <stdexcept>

namespace readme_animation {

namespace {

constexpr int max_code_bits = 12;
constexpr int palette_bits = 8;  // the global colour table always has 256 entries
constexpr int palette_size = 1 << palette_bits;

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void byte(int b) { out_.push_back(static_cast<std::uint8_t>(b)); }
    void word(int w) { byte(w & 0xFF), byte(w >> 8 & 0xFF); }  // little-endian, as GIF stores them
    void text(const char* s) {
        while (*s) byte(*s++);
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Packs codes of varying width, low bits first, into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void code(int value, int bits) {
        pending_ |= static_cast<std::uint32_t>(value) << pending_bits_;
        pending_bits_ += bits;
        while (pending_bits_ >= 8) {
            push(static_cast<std::uint8_t>(pending_ & 0xFF));
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }
    void finish() {
        if (pending_bits_ > 0) push(static_cast<std::uint8_t>(pending_));
        flush_block();
        out_.push_back(0);  // block terminator
    }

private:
    void push(std::uint8_t b) {
        block_.push_back(b);
        if (block_.size() == 255) flush_block();
    }
    void flush_block() {
        if (block_.empty()) return;
        out_.push_back(static_cast<std::uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t pending_ = 0;
    int pending_bits_ = 0;
};

// GIF's LZW over 8-bit indices. The table starts afresh (a clear code) once its codes are used
// up; codes are written one bit wider from when the table holds a code that needs it, which is
// when the decoder, one code behind in making them, widens too.
void write_lzw(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> indices) {
    constexpr int clear = 1 << palette_bits;
    constexpr int end = clear + 1;
    constexpr int table_size = 1 << max_code_bits;
    out.push_back(palette_bits);  // the minimum code size
    CodeWriter codes(out);
    // child[code * 256 + index]: the code of that string followed by index, 0 for none yet.
    std::vector<std::uint16_t> child(static_cast<std::size_t>(table_size) * palette_size);
    int next = end + 1;
    int bits = palette_bits + 1;
    codes.code(clear, bits);
    if (indices.empty()) {
        codes.code(end, bits);
        codes.finish();
        return;
    }
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int index = indices[i];
        std::uint16_t& longer = child[static_cast<std::size_t>(prefix) * palette_size + index];
        if (longer != 0) {
            prefix = longer;
            continue;
        }
        codes.code(prefix, bits);
        longer = static_cast<std::uint16_t>(next++);
        if (next - 1 == 1 << bits && bits < max_code_bits) ++bits;  // the code just made needs one bit more
        if (next == table_size - 1) {  // restart before the last code, as common decoders expect
            codes.code(clear, bits);
            std::fill(child.begin(), child.end(), 0);
            next = end + 1;
            bits = palette_bits + 1;
        }
        prefix = index;
    }
    codes.code(prefix, bits);
    codes.code(end, bits);
    codes.finish();
}

}  // namespace

std::vector<std::uint8_t> write_gif(int width, int height, std::span<const Rgb> palette,
                                    std::span<const GifFrame> frames) {
    if (palette.empty() || palette.size() > palette_size)
        throw std::invalid_argument("a GIF palette holds 1 to 256 colours");
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.text("GIF89a");
    w.word(width);
    w.word(height);
    w.byte(0x80 | (palette_bits - 1) << 4 | (palette_bits - 1));  // global table, 8-bit colour, 256 entries
    w.byte(0);                                                    // background colour index
    w.byte(0);                                                    // no aspect ratio given
    for (int i = 0; i < palette_size; ++i) {
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        w.byte(c >> 16 & 0xFF), w.byte(c >> 8 & 0xFF), w.byte(c & 0xFF);
    }
    // The application extension browsers read as "repeat": a count of 0 loops forever.
    w.byte(0x21), w.byte(0xFF), w.byte(11);
    w.text("NETSCAPE2.0");
    w.byte(3), w.byte(1), w.word(0), w.byte(0);
    for (const GifFrame& f : frames) {
        if (f.width <= 0 || f.height <= 0 || f.left < 0 || f.top < 0 || f.left + f.width > width ||
            f.top + f.height > height || f.indices.size() != static_cast<std::size_t>(f.width) * f.height)
            throw std::invalid_argument("a GIF frame lies outside the picture or has the wrong size");
        // Graphic control: disposal 1 (leave the frame in place), the delay and the see-through index.
        w.byte(0x21), w.byte(0xF9), w.byte(4);
        w.byte(1 << 2 | (f.see_through ? 1 : 0));
        w.word(f.delay_cs);
        w.byte(f.see_through.value_or(0));
        w.byte(0);
        w.byte(0x2C);
        w.word(f.left), w.word(f.top), w.word(f.width), w.word(f.height);
        w.byte(0);  // no local colour table, not interlaced
        write_lzw(out, f.indices);
    }
    w.byte(0x3B);
    return out;
}

}  // namespace readme_animation
