/*
 * Converts between TDateTime values and the fixed-width date text of the database, going through
 * the separate fields of LocalDateTime in both directions. Parsing checks the layout first, by
 * length, separators and digits, and the calendar and clock ranges after it, so encoding gets only
 * a possible date and time.
 */
#include "core/db/DbDate.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace quorvi::db {
namespace {

// Reads exactly `width` digits at `pos`.
bool ReadNumber(std::string_view text, size_t pos, size_t width, int& out) {
  if (pos + width > text.size())
    return false;
  // Each character is checked because from_chars would accept a minus sign and stop quietly at the
  // first other character.
  for (size_t i = pos; i < pos + width; ++i)
    if (text[i] < '0' || text[i] > '9')
      return false;
  std::from_chars(text.data() + pos, text.data() + pos + width, out);
  return true;
}

} // namespace

std::string FormatDbDate(files::TDateTime value) {
  const files::LocalDateTime t = files::DecodeDateTime(value);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return buffer;
}

std::optional<files::TDateTime> ParseDbDate(std::string_view text) {
  files::LocalDateTime t;
  // The length test comes before the separators are indexed.
  if (!ReadNumber(text, 0, 4, t.Year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
      !ReadNumber(text, 5, 2, t.Month) || !ReadNumber(text, 8, 2, t.Day))
    return std::nullopt;
  if (text.size() > 10) {
    if (text.size() < 19 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':' ||
        !ReadNumber(text, 11, 2, t.Hour) || !ReadNumber(text, 14, 2, t.Minute) || !ReadNumber(text, 17, 2, t.Second))
      return std::nullopt;
    // Past 19 characters only exactly 23 will do, so "10:20:30.5" as the time is refused.
    if (text.size() > 19 && (text.size() != 23 || text[19] != '.' || !ReadNumber(text, 20, 3, t.Millisecond)))
      return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day ymd{year{t.Year}, month{static_cast<unsigned>(t.Month)}, day{static_cast<unsigned>(t.Day)}};
  // Refuses 2023-02-29 or hour 24; digits alone cannot give a negative number, so upper limits are
  // enough.
  if (!ymd.ok() || t.Hour > 23 || t.Minute > 59 || t.Second > 59)
    return std::nullopt;
  return files::EncodeDateTime(t);
}

} // namespace quorvi::db
