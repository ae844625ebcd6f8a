// Feeds arbitrary bytes as an order file: every record parsed against its layout and
// every value turned into the text the studio's tool prints.
#include "FuzzInput.h"
#include "core/db/DbDate.h"
#include "core/files/DataFile.h"
#include "core/orders/OrderFileReader.h"

#include <string>
#include <system_error>

using namespace quorvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteFuzzInput("order", ".epo", data, size);
  try {
    const orders::OrderFileContents contents = orders::ReadOrderFile(path);
    for (const orders::OrderFileSection& section : contents.Sections)
      for (const orders::OrderFileRow& row : section.Rows)
        for (size_t i = 0; i < row.Fields.size(); ++i) {
          const db::Value& value = row.Fields[i].second;
          if (section.Layout->Fields[i].Type == orders::FieldType::Date)
            db::FormatDbDate(value.AsFloat());
          else
            value.AsString();
        }
  } catch (const files::InvalidFileFormat&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
