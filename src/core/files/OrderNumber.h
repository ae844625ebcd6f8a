#pragma once
// Order numbers (year letter, day of the year, six random characters) and the small
// text and file helpers that go with them.
#include "core/files/DateTime.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvi::files {

std::string NewOrderNumber();
std::string NewOrderNumber(TDateTime at);
// "A" for 12 (2012) up to "Z" for 37 (2037), "_" outside that range.
std::string YearLetter(int yearsSince2000);
// "1" upper-case letter, "2" lower-case letter, "4" digit; any other character is kept.
std::string RandomPattern(std::string_view pattern);
std::string FormatDateDMY(TDateTime date);
// Deletes the files of `folder` (not its subfolders) whose names match the wildcard
// mask; returns the result of the last deletion, false when nothing matched.
bool DeleteMatchingFiles(const std::filesystem::path& folder, const std::string& mask);

// The process-wide generator, seeded once from the system's entropy source.
int RandomBelow(int bound);

} // namespace quorvi::files
