#pragma once
// The update descriptor "quorvi.upd": the current program version and the version
// numbers of the five price lists, which clients compare with what they installed.
#include <array>
#include <filesystem>
#include <string>

namespace quorvi::studio {

// Writes <quorviFolder>/quorvi.upd whole; throws ToolError for a bad version text or a
// negative number.
std::filesystem::path PublishDescriptor(const std::string& programVersion, const std::array<int, 5>& listNumbers,
                                        const std::filesystem::path& quorviFolder);

} // namespace quorvi::studio
