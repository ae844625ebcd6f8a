#pragma once
// The form of dates in the database (DATAORD, DATAINVIO): local time as the text
// "YYYY-MM-DD HH:MM:SS.zzz". It sorts in time order as text, SQLite's date functions
// read it, and it holds the millisecond the program's TDateTime values carry, so a date
// written and read back is the same TDateTime.
#include "core/files/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvi::db {

std::string FormatDbDate(files::TDateTime value);
// Accepts the full form, and also "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"; nullopt for
// anything else or an impossible date.
std::optional<files::TDateTime> ParseDbDate(std::string_view text);

} // namespace quorvi::db
