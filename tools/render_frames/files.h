#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace render {

// Writes `bytes` to `path`, replacing what was there; throws std::runtime_error on failure.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace render
