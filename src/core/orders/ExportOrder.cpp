/*
 * Exports the session's order as fixed-size binary records. ExportOrder first settles pending
 * edits, then WriteOrderFile walks the data sets in a fixed order: BuildRecord fills a zeroed
 * buffer by a layout table, PutField encodes each value, and TqrvExportOrder stores the bytes
 * under a section and key. The first refused record stops the whole run. Commit is reached only
 * after every write succeeded; on other paths the writer's destruction discards the partial file.
 */
#include "core/orders/ExportOrder.h"

#include "core/db/OrderColumns.h"
#include "core/files/RecordBytes.h"
#include "core/orders/OrderSession.h"
#include "core/orders/PriceList.h"
#include "core/orders/PrintFrame.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>

namespace quorvi::orders {
namespace {

// Numbers and dates are stored at the field's offset, a text as one length byte followed by its
// bytes. Nothing is written after a short text, so the buffer must arrive zeroed, as BuildRecord
// provides it.
void PutField(files::MutableBytes record, const FieldLayout& field, const db::Value& value) {
  switch (field.Type) {
  case FieldType::Int32: files::PutInt32(record, field.Offset, static_cast<int32_t>(value.AsInteger())); break;
  case FieldType::Double: files::PutDouble(record, field.Offset, value.AsFloat()); break;
  case FieldType::Date: files::PutDouble(record, field.Offset, value.IsNull() ? 0.0 : value.AsDateTime()); break;
  case FieldType::Bool: record[field.Offset] = value.AsBoolean() ? 1 : 0; break;
  case FieldType::Text: {
    // The studio reads the database's UTF-8 as it is: no conversion, only the cut.
    const std::string text = value.AsString();
    // The kept length goes into a single byte, so a text field's Capacity must not exceed 255, and
    // the field takes up to Capacity + 1 bytes of the record.
    const std::string_view kept = CutUtf8(text, field.Capacity);
    record[field.Offset] = static_cast<uint8_t>(kept.size());
    std::memcpy(record.data() + field.Offset + 1, kept.data(), kept.size());
    break;
  }
  }
}

using RecordWriter = std::function<bool(const std::string& key, const std::vector<uint8_t>& record)>;

// Keys count from 1 in row order, so the first row of STAMPE gets the key for "ST_" and 1. Stops
// at the first record that `write` refuses.
bool WriteRows(const db::DataSet& rows, const RecordLayout& layout, std::string_view prefix,
               const RecordWriter& write) {
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (!write(RowKey(prefix, row + 1), BuildRecord(layout, rows, row)))
      return false;
  return true;
}

std::vector<uint8_t> FrameRecord(const LineFraming& framing) {
  std::vector<uint8_t> record(kFrameRecord.Size, 0);
  // The values are matched to kFrameRecord.Fields by position, not by name: reordering either list
  // without the other would put, say, the crop width in the height's place.
  const int32_t values[] = {static_cast<int32_t>(framing.Mode),
                            framing.Crop.X,
                            framing.Crop.Y,
                            framing.Crop.Width,
                            framing.Crop.Height,
                            framing.PhotoWidth,
                            framing.PhotoHeight};
  for (size_t i = 0; i < std::size(values); ++i)
    files::PutInt32(record, kFrameRecord.Fields[i].Offset, values[i]);
  return record;
}

// One record per line whose format has a size, keyed as the line's own record.
bool WriteFrames(OrderSession& session, const db::DataSet& rows, db::ItemKind kind, std::string_view prefix,
                 TqrvExportOrder& writer) {
  const Path list = PriceListPath(session.Context(), kind);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    // A column the data set lacks reads as a default Value instead of failing.
    const auto at = [&](const char* column) {
      const int index = rows.FieldIndex(column);
      return index < 0 ? db::Value() : rows.At(row, index);
    };
    const std::optional<LineFraming> framing =
        FramingOfLine(list, at(db::col::kCodFormato).AsString(), session.Context().ProofsFolder,
                      at(db::col::kChiave).AsString(), at(db::col::kRitaglio).AsInteger(),
                      at(db::col::kPosRitaglio).IsNull() ? kCentredCrop : at(db::col::kPosRitaglio).AsFloat());
    // A line without framing is skipped but still counts in the numbering. If only rows 1 and 3
    // have one, their keys use 1 and 3, the same numbers as their own records.
    if (framing && !writer.WriteRitaglio(RowKey(prefix, row + 1), FrameRecord(*framing)))
      return false;
  }
  return true;
}

bool WriteOrderFile(OrderSession& session, TqrvExportOrder& writer) {
  db::DataSet& order = session.Ordini();
  if (!writer.WriteOrder(BuildRecord(kOrderRecord, order, order.CurrentIndex())))
    return false;
  using std::placeholders::_1, std::placeholders::_2;
  if (!WriteRows(session.Stampe(), kPrintRecord, "ST_", std::bind(&TqrvExportOrder::WriteStampa, &writer, _1, _2)))
    return false;
  // Only the first book row is exported, and the book photos are written only when there is a
  // book.
  if (!session.FotoLibri().IsEmpty()) {
    if (!writer.WriteFotoLibro(kBookKey, BuildRecord(kBookRecord, session.FotoLibri(), 0)))
      return false;
    const auto photo = [&writer](const std::string& key, const std::vector<uint8_t>& record) {
      return writer.WriteFotoL(kBookPhotoSection, key, record);
    };
    if (!WriteRows(session.FotoL(), kBookPhotoRecord, "FO_", photo))
      return false;
  }
  if (!WriteRows(session.ListaFoto(), kListPhotoRecord, "LF_",
                 std::bind(&TqrvExportOrder::WriteListaFoto, &writer, _1, _2)) ||
      !WriteRows(session.Special(), kSpecialRecord, "SP_",
                 std::bind(&TqrvExportOrder::WriteSpecial, &writer, _1, _2)) ||
      !WriteRows(session.Video(), kVideoRecord, "VI_", std::bind(&TqrvExportOrder::WriteVideo, &writer, _1, _2)) ||
      !WriteRows(session.Accessori(), kAccessoryRecord, "AC_",
                 std::bind(&TqrvExportOrder::WriteAccessorio, &writer, _1, _2)))
    return false;
  db::DataSet& customer = session.Anagrafica();
  // A customer row may be present while the order's CLIENTE is null; it is then left out of the
  // file.
  if (!customer.IsEmpty() && !order.Get(db::col::kCliente).IsNull() &&
      !writer.WriteAnagrafica(BuildRecord(kCustomerRecord, customer, customer.CurrentIndex())))
    return false;
  // Both calls write to the same section, so the "ST_" and "SP_" prefixes keep print 1 and special
  // 1 apart.
  return WriteFrames(session, session.Stampe(), db::ItemKind::Prints, "ST_", writer) &&
         WriteFrames(session, session.Special(), db::ItemKind::Special, "SP_", writer);
}

} // namespace

std::vector<uint8_t> BuildRecord(const RecordLayout& layout, const db::RowSet& rows, int row) {
  std::vector<uint8_t> record(layout.Size, 0);
  for (const FieldLayout& field : layout.Fields) {
    const int column = rows.FieldIndex(field.Name);
    // A column missing from the set or a row outside it, such as -1, leaves the field's zeros in
    // place.
    if (column >= 0 && row >= 0 && row < rows.RecordCount())
      PutField(record, field, rows.At(row, column));
  }
  return record;
}

TqrvExportOrder::TqrvExportOrder(std::filesystem::path fileName)
    : Replacement_(std::move(fileName)), File_(std::make_unique<files::TDataFile>(Replacement_.TempPath())) {}

// The record file closes before its partial file is removed.
TqrvExportOrder::~TqrvExportOrder() {
  File_.reset();
}

bool TqrvExportOrder::Write(std::string_view section, std::string_view key, const std::vector<uint8_t>& record) {
  // Success means that the whole record was taken: a short count is a failure too. After Commit
  // File_ is null, so later writes return false.
  return File_ && File_->Write(section, key, record.data(), record.size()) == static_cast<int>(record.size());
}

bool TqrvExportOrder::Commit() {
  if (!File_)
    return false;
  // The record file has to be closed before the rename, so that nothing is still open or buffered
  // under the temporary name.
  File_.reset();
  return Replacement_.Commit();
}

bool ExportOrder(OrderSession& session, const std::filesystem::path& fileName) {
  try {
    // Done before the writer exists, so a post that is refused ends the export without creating a
    // file.
    for (db::DataSet* rows :
         {&session.Ordini(), &session.Stampe(), &session.FotoLibri(), &session.FotoL(), &session.ListaFoto(),
          &session.Special(), &session.Video(), &session.Accessori(), &session.Anagrafica()})
      if (rows->Active() && !rows->CheckBrowseMode())
        return false;
    if (!session.Ordini().Active() || session.Ordini().IsEmpty())
      return false;
    TqrvExportOrder writer(fileName);
    return WriteOrderFile(session, writer) && writer.Commit();
  } catch (const std::exception&) {
    return false;
  }
}

} // namespace quorvi::orders
