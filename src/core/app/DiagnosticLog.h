#pragma once
// The log for the studio's support, in the data folder: one line per mail and per FTP
// login or failure, with the server, the step, the reply codes, the failure's class and
// libcurl's text. It never holds passwords, the customer's data or message bodies, so
// callers pass only those facts. It rotates: past kDiagnosticLogLimit the file becomes
// "<name>.1" and a new one starts, so it takes at most twice that.
//
// Threading: any thread; lines are written whole.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace quorvi::app {

inline constexpr const char* kDiagnosticLogName = "quorvi-diagnostica.log";
inline constexpr std::uintmax_t kDiagnosticLogLimit = 1024 * 1024;

// Where lines go from now on; an empty path stops the log.
void UseDiagnosticLog(const std::filesystem::path& file);
std::filesystem::path DiagnosticLogFile();

// Appends "<UTC time> <source> <text>" as one line; line breaks in `text` become spaces.
// A log that cannot be written is skipped: it never stops what it records.
void LogDiagnostic(std::string_view source, std::string_view text);

} // namespace quorvi::app
