/*
 * Makes order numbers from a date and random characters, and holds a date formatter and a wildcard
 * file deletion. All randomness comes from one generator behind RandomBelow.
 */
#include "core/files/OrderNumber.h"

#include <cstdio>
#include <fnmatch.h>
#include <mutex>
#include <random>

namespace quorvi::files {

int RandomBelow(int bound) {
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  // The generator changes with each draw, so threads must take turns.
  std::lock_guard lock(mutex);
  // Both ends are inclusive, hence bound - 1; bound must be at least 1.
  return std::uniform_int_distribution<int>(0, bound - 1)(generator);
}

std::string YearLetter(int yearsSince2000) {
  if (yearsSince2000 < 12 || yearsSince2000 > 37)
    return "_";
  return std::string(1, static_cast<char>('A' + yearsSince2000 - 12));
}

std::string RandomPattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (char c : pattern) {
    switch (c) {
    case '1': out += static_cast<char>('A' + RandomBelow(26)); break;
    case '2': out += static_cast<char>('a' + RandomBelow(26)); break;
    case '4': out += static_cast<char>('0' + RandomBelow(10)); break;
    default: out += c; break;
    }
  }
  return out;
}

std::string NewOrderNumber(TDateTime at) {
  char day[8];
  std::snprintf(day, sizeof day, "%03d", DayOfYear(at));
  // For 1 February 2024 the letter is "M" (24 - 12 = 12 places after "A") and the day "032",
  // followed by two capitals, two digits and two capitals.
  return YearLetter(DecodeDateTime(at).Year - 2000) + day + RandomPattern("114411");
}

std::string NewOrderNumber() {
  return NewOrderNumber(Now());
}

std::string FormatDateDMY(TDateTime date) {
  const LocalDateTime t = DecodeDateTime(date);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2d/%.2d/%d", t.Day, t.Month, t.Year);
  return buf;
}

bool DeleteMatchingFiles(const std::filesystem::path& folder, const std::string& mask) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool result = false;
  // A failed removal does not end the loop: increment sets ec afresh before the condition reads
  // it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec))
      continue;
    const std::string name = it->path().filename().string();
    // Case is ignored, and a leading dot must be matched explicitly, so "*" leaves ".name" alone.
    if (::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0)
      result = fs::remove(it->path(), ec) && !ec;
  }
  return result;
}

} // namespace quorvi::files
