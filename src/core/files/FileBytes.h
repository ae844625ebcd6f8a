#pragma once
// Whole files as bytes: read at once, and written so that the name only ever points at
// a complete file that is on the disk (beside, synced, renamed, the folder synced).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi::files {

// nullopt when the file cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);
// False, leaving any earlier file as it was, when it could not be written whole.
bool WriteFileAtOnce(const std::filesystem::path& file, std::string_view bytes);

// What was written must be on the disk before a new name points at it.
bool SyncFile(const std::filesystem::path& file);
// A rename in the file's folder survives a power cut.
void SyncFolder(const std::filesystem::path& file);

} // namespace quorvi::files
