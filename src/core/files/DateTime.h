#pragma once
// Dates as stored in records and the database: days since 30 December 1899 in local
// time, the fraction being the time of day.
#include <chrono>

namespace quorvi::files {

using TDateTime = double;

struct LocalDateTime {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

TDateTime EncodeDateTime(const LocalDateTime& t);
TDateTime EncodeDate(int year, int month, int day);
LocalDateTime DecodeDateTime(TDateTime value);
// A finite value between the years 1 and 9999, the range DecodeDateTime accepts.
bool IsValidDateTime(TDateTime value);
int DayOfYear(TDateTime value);

TDateTime FromTimePoint(std::chrono::system_clock::time_point tp);
std::chrono::system_clock::time_point ToTimePoint(TDateTime value);
TDateTime Now();

} // namespace quorvi::files
