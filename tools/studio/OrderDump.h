#pragma once
// An order file (NUMORDINE.epo) as JSON: each section in file order, a list of its rows,
// each row its key and its fields named as the database columns. Dates read as the
// database writes them ("YYYY-MM-DD HH:MM:SS.zzz").
#include <nlohmann/json.hpp>

#include <filesystem>

namespace quorvi::studio {

// Throws quorvi::files::InvalidFileFormat (or std::system_error) for a damaged or
// unreadable file.
nlohmann::ordered_json DumpOrderFile(const std::filesystem::path& file);

} // namespace quorvi::studio
