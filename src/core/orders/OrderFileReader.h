#pragma once
// Reads an order file back into named rows: for the studio's tool and for tests that
// check what the studio receives. The file is outside input: a record of an unknown
// section or of the wrong size, or one cut short, raises InvalidFileFormat.
#include "core/db/Value.h"
#include "core/files/RecordBytes.h"
#include "core/orders/OrderFileLayout.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvi::orders {

// One record: its key and its fields in layout order. Integers and booleans read as
// integers, doubles and dates as floats (dates in days since 30 December 1899), texts as
// texts (the bytes stored, UTF-8 when the writer was this program).
struct OrderFileRow {
  std::string Key;
  std::vector<std::pair<std::string, db::Value>> Fields;
  // The field's value; null when the record has no such field.
  const db::Value& Get(std::string_view name) const;
};

struct OrderFileSection {
  std::string Name; // as stored
  const RecordLayout* Layout = nullptr;
  std::vector<OrderFileRow> Rows; // in file order
};

struct OrderFileContents {
  std::vector<OrderFileSection> Sections; // in the order they first appear
  // The section of that name (without regard to case); nullptr when absent.
  const OrderFileSection* Find(std::string_view name) const;
};

// Throws std::system_error when the file cannot be read (a missing file is not created)
// and files::InvalidFileFormat for a damaged one.
OrderFileContents ReadOrderFile(const std::filesystem::path& file);

// The fields of one record's bytes, which must be exactly the layout's size.
std::vector<std::pair<std::string, db::Value>> ParseRecord(const RecordLayout& layout, files::Bytes bytes);

} // namespace quorvi::orders
