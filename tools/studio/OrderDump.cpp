/*
 * Reads an order file completely, then rebuilds it as nested JSON: sections, their rows, and the
 * fields of each row. ordered_json keeps insertion order, which is what preserves the file's own
 * order. The section's layout decides how each field is converted.
 */
#include "studio/OrderDump.h"

#include "core/db/DbDate.h"
#include "core/orders/OrderFileReader.h"

namespace quorvi::studio {
namespace {

// The layout's type picks the accessor, so it must match what the reader stored in the value.
// Dates are held as floating-point numbers and leave here as text.
nlohmann::ordered_json FieldValue(orders::FieldType type, const db::Value& value) {
  switch (type) {
  case orders::FieldType::Int32: return value.AsInteger();
  case orders::FieldType::Double: return value.AsFloat();
  case orders::FieldType::Date: return db::FormatDbDate(value.AsFloat());
  case orders::FieldType::Bool: return value.AsBoolean();
  case orders::FieldType::Text: return value.AsString();
  }
  // Reached only for a type value outside the cases above; the field then shows as null.
  return nullptr;
}

} // namespace

nlohmann::ordered_json DumpOrderFile(const std::filesystem::path& file) {
  const orders::OrderFileContents contents = orders::ReadOrderFile(file);
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const orders::OrderFileSection& section : contents.Sections) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const orders::OrderFileRow& row : section.Rows) {
      // The key goes in first so that it leads the row's object.
      nlohmann::ordered_json named = {{"key", row.Key}};
      // Row fields and layout fields are matched by position: the layout needs at least as many
      // fields as the row, in the same order.
      for (size_t i = 0; i < row.Fields.size(); ++i)
        named[row.Fields[i].first] = FieldValue(section.Layout->Fields[i].Type, row.Fields[i].second);
      rows.push_back(std::move(named));
    }
    out[section.Name] = std::move(rows);
  }
  return out;
}

} // namespace quorvi::studio
