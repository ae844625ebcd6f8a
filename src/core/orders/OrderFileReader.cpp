/*
 * Turns an order file into sections of named values, accepting it whole or not at all.
 * ReadOrderFile walks the stored records, takes each one's layout from its section name, and has
 * ParseRecord convert the bytes through ReadField. Rows are gathered under their section, and
 * callers look them up with Find and Get.
 */
#include "core/orders/OrderFileReader.h"

#include "core/files/DataFile.h"
#include "core/files/DateTime.h"
#include "core/files/Win1252.h"

#include <algorithm>
#include <system_error>

namespace quorvi::orders {
namespace {

db::Value ReadField(files::Bytes bytes, const FieldLayout& field) {
  switch (field.Type) {
  case FieldType::Int32: return db::Value(int64_t{files::GetInt32(bytes, field.Offset)});
  case FieldType::Double: return db::Value(files::GetDouble(bytes, field.Offset));
  case FieldType::Date: {
    const double date = files::GetDouble(bytes, field.Offset);
    // The date comes from the file, so it is checked before it can reach code that formats or
    // decodes it.
    if (!files::IsValidDateTime(date))
      throw files::InvalidFileFormat();
    return db::Value(date);
  }
  case FieldType::Bool: return db::Value(int64_t{bytes[field.Offset]});
  case FieldType::Text: {
    // A length byte above the capacity is cut down, so a stored 200 in a field of 5 reads 5 bytes
    // and stays out of the next field.
    const size_t length = std::min<size_t>(bytes[field.Offset], field.Capacity);
    return db::Value(std::string(reinterpret_cast<const char*>(bytes.data() + field.Offset + 1), length));
  }
  }
  return {};
}

} // namespace

const db::Value& OrderFileRow::Get(std::string_view name) const {
  // Static, because the function returns a reference and a missing field needs an object that
  // outlives the call.
  static const db::Value kNull;
  for (const auto& [field, value] : Fields)
    if (field == name)
      return value;
  return kNull;
}

const OrderFileSection* OrderFileContents::Find(std::string_view name) const {
  const std::string wanted = files::UpperWin1252(name);
  for (const OrderFileSection& section : Sections)
    if (files::UpperWin1252(section.Name) == wanted)
      return &section;
  return nullptr;
}

std::vector<std::pair<std::string, db::Value>> ParseRecord(const RecordLayout& layout, files::Bytes bytes) {
  // ReadField does no bounds checks of its own; it relies on this size check and on the layout's
  // offsets lying within Size.
  if (bytes.size() != layout.Size)
    throw files::InvalidFileFormat();
  std::vector<std::pair<std::string, db::Value>> fields;
  fields.reserve(layout.Fields.size());
  for (const FieldLayout& field : layout.Fields)
    fields.emplace_back(field.Name, ReadField(bytes, field));
  return fields;
}

OrderFileContents ReadOrderFile(const std::filesystem::path& file) {
  // Opening a keyed record file creates a missing one; a reader must not.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    throw std::system_error(error ? error : std::make_error_code(std::errc::no_such_file_or_directory),
                            "Cannot read " + file.string());
  files::TDataFile data(file, true);
  OrderFileContents contents;
  for (const files::RecordInfo& record : data.Records()) {
    const RecordLayout* layout = LayoutOfSection(record.Section);
    // Checked before the data is read, and one bad record rejects the file.
    if (!layout || record.Truncated || record.DataLength != static_cast<int32_t>(layout->Size))
      throw files::InvalidFileFormat();
    const std::vector<uint8_t> bytes = data.ReadData(record);
    auto section = std::find_if(contents.Sections.begin(), contents.Sections.end(),
                                [&](const OrderFileSection& s) { return s.Name == record.Section; });
    // insert returns an iterator to the new section, which stays usable below even when the vector
    // has moved its storage.
    if (section == contents.Sections.end())
      section = contents.Sections.insert(contents.Sections.end(), OrderFileSection{record.Section, layout, {}});
    section->Rows.push_back(OrderFileRow{record.Key, ParseRecord(*layout, bytes)});
  }
  return contents;
}

} // namespace quorvi::orders
