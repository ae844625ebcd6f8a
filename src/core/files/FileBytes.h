#pragma once
// Whole files as bytes, read at once. Writing a whole file is AtomicWrite's.
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::files {

// nullopt when the file cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

} // namespace quorvi::files
