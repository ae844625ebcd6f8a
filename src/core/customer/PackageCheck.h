#pragma once
// A preview package as it arrived from the server, checked before it takes the place
// of the one on disk: a damaged one must never replace a good one.
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::customer {

// The message for the user when `file` is not a sound preview package, else nullopt.
// Sound: a keyed record file whose records fill it exactly, holding at least one
// preview, every preview inflating within the limits of the preview reader. A sound
// package's key index is written to indexFile when one is named.
std::optional<std::string> PreviewPackageError(const std::filesystem::path& file,
                                               const std::filesystem::path& indexFile = {});

} // namespace quorvi::customer
