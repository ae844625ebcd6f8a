#pragma once
// The order file NUMORDINE.epo: the order row, every item row and the customer as
// fixed-size records of a keyed record file, in the order the studio's processing reads
// them (order, prints, photo book, book photos, list photos, specials, videos,
// accessories, customer), then the framing of the prints and special products whose
// format has a size (RITAGLI). Layouts in OrderFileLayout.h.
//
// The file is written beside its final name and renamed into place only when every
// record was written, so a failed export leaves no half file under the order's name and
// an earlier file stays whole; a successful one replaces it whole.
//
// Threading: the GUI thread, like the order session it reads.
#include "core/db/RowSet.h"
#include "core/files/AtomicWrite.h"
#include "core/files/DataFile.h"
#include "core/orders/OrderFileLayout.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvi::orders {

class OrderSession;

// One record of a layout from a row of a data set: zeros first, then every field (a
// null column gives 0, 0.0, false or an empty text; a longer text is cut at a character
// boundary to the field's capacity).
std::vector<uint8_t> BuildRecord(const RecordLayout& layout, const db::RowSet& rows, int row);

// The writer of one order file. Records go to "<name>.part" beside the file; Commit
// renames it over the final name (files::AtomicFile). Without Commit the partial file is
// removed.
class TqrvExportOrder {
public:
  // Throws std::system_error when the partial file cannot be created.
  explicit TqrvExportOrder(std::filesystem::path fileName);
  ~TqrvExportOrder();
  TqrvExportOrder(const TqrvExportOrder&) = delete;
  TqrvExportOrder& operator=(const TqrvExportOrder&) = delete;

  // Each returns false when the disk refused the record.
  bool WriteOrder(const std::vector<uint8_t>& record) { return Write("ORDINE", "Data", record); }
  bool WriteAnagrafica(const std::vector<uint8_t>& record) { return Write("ANAGRAFICA", "Data", record); }
  bool WriteStampa(std::string_view key, const std::vector<uint8_t>& record) { return Write("STAMPE", key, record); }
  bool WriteFotoLibro(std::string_view key, const std::vector<uint8_t>& record) {
    return Write("FOTOLIBRI", key, record);
  }
  bool WriteFotoL(std::string_view section, std::string_view key, const std::vector<uint8_t>& record) {
    return Write(section, key, record);
  }
  bool WriteListaFoto(std::string_view key, const std::vector<uint8_t>& record) {
    return Write("LISTAFOTO", key, record);
  }
  bool WriteSpecial(std::string_view key, const std::vector<uint8_t>& record) { return Write("SPECIAL", key, record); }
  bool WriteVideo(std::string_view key, const std::vector<uint8_t>& record) { return Write("VIDEO", key, record); }
  bool WriteAccessorio(std::string_view key, const std::vector<uint8_t>& record) {
    return Write("ACCESSORI", key, record);
  }
  bool WriteRitaglio(std::string_view key, const std::vector<uint8_t>& record) {
    return Write(kFrameSection, key, record);
  }

  // Flushes the records to disk and renames the file into place; false when that failed
  // (the final name then still holds what it held before).
  bool Commit();

private:
  bool Write(std::string_view section, std::string_view key, const std::vector<uint8_t>& record);

  files::AtomicFile Replacement_;
  std::unique_ptr<files::TDataFile> File_;
};

// Writes the order the session holds (its order row, item data sets and customer) to
// `fileName`. A pending edit of a data set is posted first. False when anything failed:
// the final name then holds no file or the earlier one, never a partial one.
bool ExportOrder(OrderSession& session, const std::filesystem::path& fileName);

} // namespace quorvi::orders
