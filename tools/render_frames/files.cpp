/*
 * Writes a byte buffer to a file, turning any stream failure into an exception.
 */
#include "render_frames/files.h"

#include <fstream>
#include <stdexcept>

namespace render {

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so checking afterwards also catches failures that only show on
    // flush.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace render
