/*
 * Converts a stored field value to the type the caller asks for by testing in turn the kinds it
 * can hold, with null falling through to the last return.
 */
#include "core/db/Value.h"

#include "core/db/DbDate.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quorvi::db {
namespace {

// Reads the leading number and ignores what follows: "12abc" gives 12, and a text without a
// number, or with one out of range, leaves the zero of T{}.
template <typename T> T ParseNumber(const std::string& text) {
  T out{};
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && *begin == ' ')
    ++begin;
  std::from_chars(begin, end, out);
  return out;
}

} // namespace

Value Value::Date(files::TDateTime value) {
  return Value(FormatDbDate(value));
}

int64_t Value::AsInteger() const {
  if (const auto* i = std::get_if<int64_t>(&Data_))
    return *i;
  // Halves round away from zero, so 2.5 gives 3, while the text "2.5" gives 2; the limit keeps
  // llround inside int64_t.
  if (const auto* d = std::get_if<double>(&Data_))
    return std::isfinite(*d) && std::fabs(*d) < 9.2e18 ? static_cast<int64_t>(std::llround(*d)) : 0;
  if (const auto* s = std::get_if<std::string>(&Data_))
    return ParseNumber<int64_t>(*s);
  return 0;
}

double Value::AsFloat() const {
  if (const auto* i = std::get_if<int64_t>(&Data_))
    return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&Data_))
    return *d;
  if (const auto* s = std::get_if<std::string>(&Data_))
    return ParseNumber<double>(*s);
  return 0.0;
}

std::string Value::AsString() const {
  if (const auto* i = std::get_if<int64_t>(&Data_))
    return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&Data_)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", *d);
    return buffer;
  }
  if (const auto* s = std::get_if<std::string>(&Data_))
    return *s;
  return {};
}

bool Value::AsBoolean() const {
  // Only these three spellings are true: the text "2" reads as false although the integer 2 is
  // true.
  if (const auto* s = std::get_if<std::string>(&Data_))
    return *s == "1" || *s == "true" || *s == "True";
  return AsFloat() != 0.0;
}

files::TDateTime Value::AsDateTime() const {
  if (const auto* s = std::get_if<std::string>(&Data_))
    return ParseDbDate(*s).value_or(0.0);
  return AsFloat();
}

} // namespace quorvi::db
