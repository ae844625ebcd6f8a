#pragma once
// Decodes every record of a keyed record file into JSON, for the layouts it knows.
#include <nlohmann/json.hpp>

#include <filesystem>

namespace quorvi::studio {

struct DumpOptions {
  bool ShowSecrets = false; // passwords are masked unless asked for
};

// Throws quorvi::files::InvalidFileFormat (or std::system_error) for a damaged or
// unreadable file.
nlohmann::ordered_json DumpRecordFile(const std::filesystem::path& file, const DumpOptions& options = {});

} // namespace quorvi::studio
