#pragma once
// Whole-file reads and writes with errors that name the file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quorvi::studio {

// Throws ToolError when the file is missing, std::system_error when it cannot be read.
// Files above maxSize are refused rather than loaded.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file, uintmax_t maxSize = 256u * 1024 * 1024);
// Throws std::system_error when the disk refuses the data.
void WriteFileBytes(const std::filesystem::path& file, std::span<const uint8_t> data);

} // namespace quorvi::studio
