#pragma once
// One field value of a data set or an in-memory table: null, integer, float or text,
// as SQLite stores them. Dates are held as text in one sortable form (see DbDate.h).
#include "core/files/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

namespace quorvi::db {

class Value {
public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : Data_(int64_t{v}) {}
  Value(int64_t v) : Data_(v) {}
  Value(bool v) : Data_(int64_t{v ? 1 : 0}) {}
  Value(double v) : Data_(v) {}
  Value(std::string v) : Data_(std::move(v)) {}
  Value(const char* v) : Data_(std::string(v)) {}

  // A date in the database's date form.
  static Value Date(files::TDateTime value);

  bool IsNull() const { return std::holds_alternative<std::monostate>(Data_); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(Data_); }
  bool IsFloat() const { return std::holds_alternative<double>(Data_); }

  // Conversions in the manner of the platform's fields: null reads as 0, "" or false;
  // a text that is not a number reads as 0.
  int64_t AsInteger() const;
  double AsFloat() const;
  std::string AsString() const;
  bool AsBoolean() const;
  // Reads the database's date text, or a number of days as stored by older writers;
  // null or an unreadable text reads as 0 (30 December 1899).
  files::TDateTime AsDateTime() const;

  // Same kind and same content (1 and 1.0 differ: a post writes what was set).
  bool operator==(const Value& other) const = default;

private:
  std::variant<std::monostate, int64_t, double, std::string> Data_;
};

} // namespace quorvi::db
