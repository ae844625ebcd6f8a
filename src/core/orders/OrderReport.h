#pragma once
// The order report's data: the module that reads one order from the identity database
// (TdmReport), fills its three in-memory tables and answers the report's variables, and
// the snapshot it hands to the renderer (OrderReportData). Drawing the pages is the ui
// layer's job; core reaches it through an OrderPdfWriter.
//
// Errors: a failing query raises SQLite::Exception; an order code that names no order
// raises std::runtime_error. Threading: the GUI thread only, like the database module.
#include "core/app/AppContext.h"
#include "core/db/ItemKind.h"
#include "core/db/OrderMode.h"
#include "core/db/Tdm_Main.h"
#include "core/db/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::orders {

// One data set of the report: field names and every row read.
struct ReportTable {
  std::vector<std::string> Fields;
  std::vector<std::vector<db::Value>> Rows;

  bool Empty() const { return Rows.empty(); }
  int FieldIndex(std::string_view field) const; // -1 when absent
  // Null for a field the table does not have.
  const db::Value& Get(size_t row, std::string_view field) const;
};

// Names of the report's data sets.
inline constexpr const char* kReportStampe = "frDBStampe";
inline constexpr const char* kReportSpecial = "frDBSpecial";
inline constexpr const char* kReportFotoLibro = "frDBFotoLibro";
inline constexpr const char* kReportFotoL = "frDBFotoL";
inline constexpr const char* kReportListe = "frDBListe";
inline constexpr const char* kReportVideo = "frDBVideo";
inline constexpr const char* kReportAccessori = "frDBAccessori";
inline constexpr const char* kReportSpese = "frDBSpese";
// The fields frDBStampe and frDBSpecial add to their lines' columns.
inline constexpr const char* kReportWidthMm = "LARGHEZZAMM";
inline constexpr const char* kReportHeightMm = "ALTEZZAMM";

// Everything the report prints about one order.
struct OrderReportData {
  std::string OrderNumber; // NUMORDINE: the proposed file name is OrderNumber + ".PDF"
  int OrderMode = 0;       // as stored
  std::string Title;       // of the PDF document
  std::string Author;      // the studio
  std::map<std::string, db::Value, std::less<>> Variables;
  std::map<std::string, ReportTable, std::less<>> Tables;
  // The bank-transfer payment code to print (PaymentCode.h); empty for none.
  std::string PaymentCode;
  // Where the proofs of the prints' framed pictures are (CHIAVE of frDBStampe and
  // frDBSpecial); those tables carry LARGHEZZAMM and ALTEZZAMM, the size of the line's
  // format, null when it has none.
  std::filesystem::path ProofsFolder;

  // The module's value of a variable; nullopt prints empty.
  std::optional<db::Value> Variable(std::string_view name) const;
  // An empty table for a name the order has no data set for.
  const ReportTable& Table(std::string_view name) const;
};

// The delivery-and-payment text the report prints for a mode; empty for a stored number
// that is no mode.
std::string PagaRitiraText(db::OrderMode mode);

// A photo of a book or a list: CHIAVE (service number + photo number) and FOTO.
struct ReportPhoto {
  std::string Key, Photo;
};
struct PhotoGroup {
  std::string Service;
  std::string Photos; // numbers of 6 characters, 12 to a line, lines joined by CR LF
};
// One group per run of photos of the same service, in the order given.
std::vector<PhotoGroup> GroupPhotos(const std::vector<ReportPhoto>& photos);

// The report module, created for one order.
class TdmReport {
public:
  TdmReport(db::Tdm_Main& module, const app::AppContext& context);

  // Reads the order, its customer and its item rows (the kinds the context offers).
  void OpenOrderData(int64_t code);
  // The per-service photo grids of the order's photo book / photo list.
  void FillFotoLibro();
  void FillListaFoto();
  // The extra charges of a shipping mode.
  void FillSpese();

  // The values the module supplies by name (frReport1GetValue).
  std::optional<db::Value> GetValue(std::string_view name) const;
  // The snapshot the renderer draws: variables, bound fields and tables.
  OrderReportData Data() const;

private:
  ReportTable Query(const std::string& sql, const char* param, const db::Value& value);
  // The format sizes of a print table's lines from the kind's list.
  void AddPrintSizes(ReportTable& table, db::ItemKind kind) const;
  const db::Value& Order(std::string_view field) const;
  const db::Value& Customer(std::string_view field) const;
  std::vector<ReportPhoto> Photos(const ReportTable& table) const;

  db::Tdm_Main& Module_;
  const app::AppContext& Context_;
  int64_t Code_ = -1;
  db::OrderMode OrderMode_;
  ReportTable Ordine_, Ana_;
  std::map<std::string, ReportTable, std::less<>> Tables_;
  ReportTable FotoLibro_, ListaFoto_;
};

// Reads an order's report data in the order the callers use: the photo grids when the
// context offers books / lists, the extra charges when withCharges (the confirmation
// passes the identity's OrderMode option, the order history true).
OrderReportData ReadOrderReport(db::Tdm_Main& module, const app::AppContext& context, int64_t code, bool withCharges);

// Writes the PDF of a report to a path; false with a reason in error. The ui layer
// supplies it (ui/orders/OrderReport.h: WriteOrderPdf).
using OrderPdfWriter =
    std::function<bool(const OrderReportData& data, const std::filesystem::path& file, std::string& error)>;

} // namespace quorvi::orders
