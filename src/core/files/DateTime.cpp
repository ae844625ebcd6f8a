/*
 * Converts between a TDateTime, a count of days with the time of day as its fraction, and calendar
 * fields or system clock time points. EncodeDateTime and DecodeDateTime hold the arithmetic, and
 * the other conversions go through them. Calendar fields carry no time zone; only the time point
 * conversions apply the process's local zone.
 */
#include "core/files/DateTime.h"

#include <cmath>
#include <ctime>

namespace quorvi::files {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr double kMsPerDay = 86'400'000.0;

} // namespace

// Day 0 is 1899-12-30, so 1900-01-01 06:00 gives 2.25 and 1899-12-29 06:00 gives -1.25. The fields
// are not range-checked here.
TDateTime EncodeDateTime(const LocalDateTime& t) {
  const sys_days day = sys_days{year{t.Year} / month{static_cast<unsigned>(t.Month)} / static_cast<unsigned>(t.Day)};
  const double days = static_cast<double>((day - kEpoch).count());
  const double ms = ((t.Hour * 60.0 + t.Minute) * 60.0 + t.Second) * 1000.0 + t.Millisecond;
  // Before the epoch the fraction counts forward from the (negative) day, as the format does.
  return days >= 0 ? days + ms / kMsPerDay : days - ms / kMsPerDay;
}

TDateTime EncodeDate(int y, int m, int d) {
  return EncodeDateTime({y, m, d});
}

LocalDateTime DecodeDateTime(TDateTime value) {
  const double whole = std::trunc(value);
  // The fraction's magnitude is the time of day on both sides of the epoch: -1.25 is day -1 at
  // 06:00. Rounding absorbs the double's inexact fraction, which truncation could turn into a
  // millisecond too few.
  auto ms = static_cast<long long>(std::llround(std::fabs(value - whole) * kMsPerDay));
  long long days = static_cast<long long>(whole);
  // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which becomes day 2 at 00:00
  // instead of hour 24.
  if (ms >= static_cast<long long>(kMsPerDay)) {
    ms -= static_cast<long long>(kMsPerDay);
    days += value >= 0 ? 1 : -1;
  }
  const year_month_day ymd{kEpoch + std::chrono::days{days}};
  LocalDateTime t;
  t.Year = static_cast<int>(ymd.year());
  t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.Hour = static_cast<int>(ms / 3'600'000);
  t.Minute = static_cast<int>(ms / 60'000 % 60);
  t.Second = static_cast<int>(ms / 1000 % 60);
  t.Millisecond = static_cast<int>(ms % 1000);
  return t;
}

bool IsValidDateTime(TDateTime value) {
  static const TDateTime first = EncodeDate(1, 1, 1);
  static const TDateTime afterLast = EncodeDate(9999, 12, 31) + 1;
  // NaN and infinities fail first. The upper bound is exclusive, so times during 9999-12-31 still
  // pass.
  return std::isfinite(value) && value >= first && value < afterLast;
}

int DayOfYear(TDateTime value) {
  const LocalDateTime t = DecodeDateTime(value);
  const sys_days day = sys_days{year{t.Year} / month{static_cast<unsigned>(t.Month)} / static_cast<unsigned>(t.Day)};
  const sys_days first = sys_days{year{t.Year} / January / 1};
  // 1 January gives 1; 31 December gives 365, or 366 in a leap year.
  return static_cast<int>((day - first).count()) + 1;
}

TDateTime FromTimePoint(system_clock::time_point tp) {
  const std::time_t secs = system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms = duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000;
  return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec, static_cast<int>(ms < 0 ? ms + 1000 : ms)});
}

system_clock::time_point ToTimePoint(TDateTime value) {
  const LocalDateTime t = DecodeDateTime(value);
  std::tm local{};
  local.tm_year = t.Year - 1900;
  local.tm_mon = t.Month - 1;
  local.tm_mday = t.Day;
  local.tm_hour = t.Hour;
  local.tm_min = t.Minute;
  local.tm_sec = t.Second;
  // A negative value makes mktime work out whether daylight saving applies; zero would assert
  // standard time and shift summer times.
  local.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&local)) + milliseconds{t.Millisecond};
}

TDateTime Now() {
  return FromTimePoint(system_clock::now());
}

} // namespace quorvi::files
