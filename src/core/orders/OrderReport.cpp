/*
 * Reads one order from the identity database and turns it into the snapshot the report renderer
 * draws. ReadOrderReport shows the sequence: OpenOrderData comes first, because it loads the order
 * row, the customer, the mode and the item tables on which the other steps depend; the photo grids
 * and the charges are then added as further tables, and Data copies the whole out. Absent rows and
 * fields read as a shared null value, so the lookups chain without checks of their own.
 */
#include "core/orders/OrderReport.h"

#include "core/db/Columns.h"
#include "core/db/CustomerColumns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Sql.h"
#include "core/files/ProofKey.h"
#include "core/orders/PaymentCode.h"
#include "core/orders/PriceList.h"
#include "core/orders/PrintFrame.h"

#include <array>
#include <stdexcept>

namespace quorvi::orders {
namespace {

// Get and Table return references, so their answer for "nothing there" must be an object that
// outlives the call. These two serve every table and every report.
const db::Value kNull;
const ReportTable kNoTable;

constexpr const char* kSqlOrdine = "Select CODICE, NUMORDINE, DATAORD, TOTSTAMPE, IMPORTOSTAMPE, TOTSPECIALI,"
                                   "IMPORTOSPECIALI, TOTVIDEO, IMPORTOVIDEO, IMPORTOACCESSORI, IMPORTOTOTALE,"
                                   "TOTLISTA, CLIENTE, NOTE, ORDERMODE, SHIPPINGCOST, PAYCASH, TOTALESPESE"
                                   " From ORDINI where CODICE = :CODICE;";
constexpr const char* kSqlAna =
    "SELECT CODICE, NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, TELEFONO, CELLULARE,"
    "EMAIL, NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST, NAZIONEDEST"
    " FROM ANAGRAFICA WHERE CODICE = :CODICE;";
// CHIAVE order keeps the printed lines in a fixed sequence; without it SQLite may return the rows
// in whatever order it finds them.
constexpr const char* kSqlStampe = "Select * from STAMPE where CODORDINE = :CODORDINE order by CHIAVE;";
constexpr const char* kSqlSpecial = "Select * from SPECIAL where CODORDINE = :CODORDINE order by CHIAVE;";
constexpr const char* kSqlFotolibro = "Select * From FOTOLIBRI Where CODORDINE = :CODORDINE;";
// Photos of books and lists are read by CHIAVE (service, then photo): ordered by the photo
// number alone, two services with the same numbers would interleave and split each
// service into many groups.
constexpr const char* kSqlFotoL = "Select * From FOTOL Where CODFOTOLIBRO = :CODFOTOLIBRO Order by CHIAVE;";
constexpr const char* kSqlListaFoto = "select * from LISTAFOTO where CODORDINE = :CODORDINE order by CHIAVE;";
constexpr const char* kSqlVideo = "SELECT * FROM VIDEO where CODORDINE = :CODORDINE order by SERVIZIO;";
constexpr const char* kSqlAccessori = "SELECT * FROM ACCESSORI where CODORDINE = :CODORDINE order by CODACCESSORIO;";

// A full line of the grid is 12 x 6 = 72 characters, not counting the line break.
constexpr size_t kPhotosPerLine = 12;
constexpr size_t kPhotoWidth = 6;

// Variables the module answers itself; the report's other values are bound fields.
constexpr const char* kVariableNames[] = {
    "Ord_Numero",     "Ord_Data",      "Identita",    "Cli_Nome",      "Cli_Indirizzo",
    "Cli_Citta",      "Cli_Tel",       "Cli_Cel",     "Cli_Mail",      "Dest_Nome",
    "Dest_Indirizzo", "Dest_Citta",    "PagaRitira",  "ST_TotFoto",    "ST_TotImporto",
    "SP_TotFoto",     "SP_TotImporto", "VI_TotVideo", "VI_TotImporto", "AC_TotImporto",
    "SPE_TotImporto", "TotaleOrdine",  "LI_MaxFoto",  "LI_TotFoto",    "Note"};

// Each group becomes one row. The two values must stand in the same order as the two field names,
// since cells are found by the position of their field.
ReportTable GroupTable(const std::vector<PhotoGroup>& groups) {
  ReportTable table;
  table.Fields = {db::col::kServizio, db::col::kFoto};
  for (const PhotoGroup& group : groups)
    table.Rows.push_back({db::Value(group.Service), db::Value(group.Photos)});
  return table;
}

// Pads on the left so that the columns of the grid line up: "42" gets four blanks in front. A
// number of six characters or more is kept whole, so a longer one shifts the rest of its line
// rather than losing digits.
std::string Padded(const std::string& photo) {
  return photo.size() >= kPhotoWidth ? photo : std::string(kPhotoWidth - photo.size(), ' ') + photo;
}

} // namespace

// A linear search in which the first match wins, so a column of the query takes precedence over a
// field of the same name appended later.
int ReportTable::FieldIndex(std::string_view field) const {
  for (size_t i = 0; i < Fields.size(); ++i)
    if (db::SameName(Fields[i], field))
      return static_cast<int>(i);
  return -1;
}

const db::Value& ReportTable::Get(size_t row, std::string_view field) const {
  // The row test must come before Rows[row] is read; it is also what makes Get(0, ...) on an empty
  // table answer null. The last test covers a row that has fewer cells than the table has fields.
  const int index = FieldIndex(field);
  if (index < 0 || row >= Rows.size() || static_cast<size_t>(index) >= Rows[row].size())
    return kNull;
  return Rows[row][static_cast<size_t>(index)];
}

// nullopt means that the name has no entry; an entry may itself hold a null value, such as an
// order date that was never set.
std::optional<db::Value> OrderReportData::Variable(std::string_view name) const {
  const auto found = Variables.find(name);
  if (found == Variables.end())
    return std::nullopt;
  return found->second;
}

const ReportTable& OrderReportData::Table(std::string_view name) const {
  const auto found = Tables.find(name);
  return found == Tables.end() ? kNoTable : found->second;
}

std::string PagaRitiraText(db::OrderMode mode) {
  // Indexed by the stored mode number, so the order of the texts is part of their meaning: 0 gives
  // the school copy, 2 cash on delivery, and -1 or 6 falls outside and gives an empty text.
  static const std::array<const char*, 6> texts = {
      "Copia da consegnare alla Scuola",
      "Ritiro in negozio e pagamento con Bonifico",
      "Spedizione e pagamento Contrassegno",
      "Spedizione e pagamento con Bonifico",
      "Ritiro in negozio e pagamento con Carta di Credito",
      "Spedizione e pagamento con Carta di Credito",
  };
  const int stored = mode.Stored();
  return stored >= 0 && stored < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(stored)] : "";
}

// Lines are built directly rather than through a marker character replaced afterwards,
// so no photo number can be mistaken for a line break.
std::vector<PhotoGroup> GroupPhotos(const std::vector<ReportPhoto>& photos) {
  std::vector<PhotoGroup> groups;
  // Counts the photos of the current group only; it restarts with each group so that every grid
  // begins with a full line.
  size_t inGroup = 0;
  for (const ReportPhoto& photo : photos) {
    const std::string service = files::ProofKey::Parse(photo.Key).Service();
    // Only the last group is compared, so services A, A, B, A give three groups. Callers get one
    // group per service only if the photos arrive sorted by service.
    if (groups.empty() || groups.back().Service != service) {
      groups.push_back({service, {}});
      inGroup = 0;
    }
    std::string& text = groups.back().Photos;
    // The break goes in before the 13th, 25th, ... photo and not after the 12th, so a text never
    // ends in an empty line: 12 photos make one line, 13 make two. The test for zero keeps the
    // first photo from starting with a break.
    if (inGroup > 0 && inGroup % kPhotosPerLine == 0)
      text += "\r\n";
    text += Padded(photo.Photo);
    ++inGroup;
  }
  return groups;
}

// Both arguments are kept as references and must outlive the report.
TdmReport::TdmReport(db::Tdm_Main& module, const app::AppContext& context) : Module_(module), Context_(context) {}

ReportTable TdmReport::Query(const std::string& sql, const char* param, const db::Value& value) {
  // Copies the whole result into memory, so the table stays usable after the statement is gone.
  // The parameter name is given without its colon.
  db::Statement statement(Module_.Db(), sql);
  statement.Bind(db::Params{{param, value}});
  ReportTable table;
  // The names are taken before the first step, so a query without rows still yields a table that
  // knows its fields.
  for (int i = 0; i < statement.ColumnCount(); ++i)
    table.Fields.push_back(statement.ColumnName(i));
  while (statement.Step()) {
    std::vector<db::Value>& row = table.Rows.emplace_back();
    for (int i = 0; i < statement.ColumnCount(); ++i)
      row.push_back(statement.Column(i));
  }
  return table;
}

void TdmReport::AddPrintSizes(ReportTable& table, db::ItemKind kind) const {
  const Path list = PriceListPath(Context_, kind);
  // Looked up once for all rows; -1 when the table has no format column, in which case every line
  // gets null sizes.
  const int code = table.FieldIndex(db::col::kCodFormato);
  table.Fields.push_back(kReportWidthMm);
  table.Fields.push_back(kReportHeightMm);
  for (auto& row : table.Rows) {
    // Declared inside the loop so that a line whose format cannot be read does not inherit the
    // size of the line before it.
    std::optional<PrintSize> size;
    try {
      if (code >= 0)
        size = ReadPrintSize(list, row[static_cast<size_t>(code)].AsString());
    } catch (const std::exception&) {
      // A damaged list only leaves the line without its framed picture.
    }
    if (size) {
      row.emplace_back(int64_t{size->WidthMm});
      row.emplace_back(int64_t{size->HeightMm});
    } else {
      // Fills the two new cells with default values, which are null, so that every row stays as
      // long as Fields.
      row.resize(table.Fields.size());
    }
  }
}

// The order row has to be read first: the customer's key and the mode come from it. An unknown
// code throws before Tables_ is touched. An order whose customer is not found still opens, and its
// customer fields read as null.
void TdmReport::OpenOrderData(int64_t code) {
  Code_ = code;
  Ordine_ = Query(kSqlOrdine, "CODICE", db::Value(code));
  if (Ordine_.Empty())
    throw std::runtime_error("Ordine " + std::to_string(code) + " non trovato");
  Ana_ = Query(kSqlAna, "CODICE", Order(db::col::kCliente));
  const db::Value order(code);
  // This also drops the photo grids and charges of an order opened earlier, so the Fill methods
  // must be called again after each OpenOrderData.
  Tables_.clear();
  Tables_[kReportStampe] = Query(kSqlStampe, "CODORDINE", order);
  Tables_[kReportSpecial] = Query(kSqlSpecial, "CODORDINE", order);
  AddPrintSizes(Tables_[kReportStampe], db::ItemKind::Prints);
  AddPrintSizes(Tables_[kReportSpecial], db::ItemKind::Special);
  // Every kind the order holds, whatever the open service offers: the total counts them.
  ListaFoto_ = Query(kSqlListaFoto, "CODORDINE", order);
  Tables_[kReportFotoLibro] = Query(kSqlFotolibro, "CODORDINE", order);
  Tables_[kReportVideo] = Query(kSqlVideo, "CODORDINE", order);
  Tables_[kReportAccessori] = Query(kSqlAccessori, "CODORDINE", order);
  OrderMode_ = db::OrderMode::FromStored(Order(db::col::kOrderMode).AsInteger());
}

std::vector<ReportPhoto> TdmReport::Photos(const ReportTable& table) const {
  std::vector<ReportPhoto> photos;
  photos.reserve(table.Rows.size());
  for (size_t row = 0; row < table.Rows.size(); ++row)
    photos.push_back({table.Get(row, db::col::kChiave).AsString(), table.Get(row, db::col::kFoto).AsString()});
  return photos;
}

// Needs the book row loaded by OpenOrderData and uses only the first one. Without a book no photo
// table is stored, and Table then answers with the shared empty one.
void TdmReport::FillFotoLibro() {
  const auto book = Tables_.find(kReportFotoLibro);
  if (book == Tables_.end() || book->second.Empty())
    return;
  const ReportTable fotoL = Query(kSqlFotoL, "CODFOTOLIBRO", book->second.Get(0, db::col::kCodice));
  Tables_[kReportFotoL] = GroupTable(GroupPhotos(Photos(fotoL)));
}

// Works on the rows OpenOrderData has already read, so it runs no query of its own.
void TdmReport::FillListaFoto() {
  if (ListaFoto_.Empty())
    return;
  Tables_[kReportListe] = GroupTable(GroupPhotos(Photos(ListaFoto_)));
}

// Only charges above zero get a line: a shipping cost of 7.50 with a fee of 0 gives one row. For a
// mode that does not ship, the table is still stored, with its fields and no rows.
void TdmReport::FillSpese() {
  ReportTable spese;
  spese.Fields = {db::col::kDescrizione, db::col::kPrezzo};
  if (OrderMode_.Ships()) {
    if (const double cost = Order(db::col::kShippingCost).AsFloat(); cost > 0)
      spese.Rows.push_back({db::Value("Spese di spedizione"), db::Value(cost)});
    if (const double fee = Order(db::col::kPayCash).AsFloat(); fee > 0)
      spese.Rows.push_back({db::Value("Spese di contrassegno"), db::Value(fee)});
  }
  Tables_[kReportSpese] = std::move(spese);
}

const db::Value& TdmReport::Order(std::string_view field) const {
  return Ordine_.Get(0, field);
}

const db::Value& TdmReport::Customer(std::string_view field) const {
  return Ana_.Get(0, field);
}

std::optional<db::Value> TdmReport::GetValue(std::string_view name) const {
  const auto text = [this](std::string_view field) { return Customer(field).AsString(); };
  // "20100", "Milano" and "MI" give "20100 Milano (MI)". The blanks and brackets are fixed, so
  // they remain when a part is empty.
  const auto city = [&text](const char* cap, const char* city, const char* province) {
    return db::Value(text(cap) + " " + text(city) + " (" + text(province) + ")");
  };
  const bool ships = OrderMode_.Ships();
  if (name == "Ord_Numero")
    return db::Value(Order(db::col::kNumOrdine).AsString());
  if (name == "Ord_Data")
    return Order(db::col::kDataOrd);
  if (name == "Identita")
    return db::Value(Context_.ActiveIdentity.Title);
  if (name == "Cli_Nome")
    return db::Value(text(db::col::kNome) + " " + text(db::col::kCognome));
  if (name == "Cli_Indirizzo")
    return db::Value(text(db::col::kIndirizzo));
  if (name == "Cli_Citta")
    return city(db::col::kCap, db::col::kCitta, db::col::kProvincia);
  if (name == "Cli_Tel")
    return db::Value(text(db::col::kTelefono));
  if (name == "Cli_Cel")
    return db::Value(text(db::col::kCellulare));
  if (name == "Cli_Mail")
    return db::Value(text(db::col::kEmail));
  // The three Dest_ names test the mode as well; for an order that is not shipped they fall
  // through to nullopt, and the report prints no delivery address.
  if (name == "Dest_Nome" && ships)
    return db::Value(text(db::col::kNomeDest) + " " + text(db::col::kCognomeDest));
  if (name == "Dest_Indirizzo" && ships)
    return db::Value(text(db::col::kIndirizzoDest));
  if (name == "Dest_Citta" && ships)
    return city(db::col::kCapDest, db::col::kCittaDest, db::col::kProvinciaDest);
  if (name == "PagaRitira")
    return db::Value(PagaRitiraText(OrderMode_));
  if (name == "ST_TotFoto")
    return db::Value(Order(db::col::kTotStampe).AsInteger());
  if (name == "ST_TotImporto")
    return db::Value(Order(db::col::kImportoStampe).AsFloat());
  if (name == "SP_TotFoto")
    return db::Value(Order(db::col::kTotSpeciali).AsInteger());
  if (name == "SP_TotImporto")
    return db::Value(Order(db::col::kImportoSpeciali).AsFloat());
  if (name == "VI_TotVideo")
    return db::Value(Order(db::col::kTotVideo).AsInteger());
  if (name == "VI_TotImporto")
    return db::Value(Order(db::col::kImportoVideo).AsFloat());
  if (name == "AC_TotImporto")
    return db::Value(Order(db::col::kImportoAccessori).AsFloat());
  if (name == "SPE_TotImporto")
    return db::Value(Order(db::col::kShippingCost).AsFloat() + Order(db::col::kPayCash).AsFloat());
  // Data passes this same field to the payment code, so the printed total and the amount to
  // transfer agree.
  if (name == "TotaleOrdine")
    return db::Value(Order(db::col::kTotaleSpese).AsFloat());
  if (name == "LI_MaxFoto")
    return db::Value(int64_t{Context_.PhotoListCount});
  if (name == "LI_TotFoto")
    return db::Value(Order(db::col::kTotLista).AsFloat());
  if (name == "Note")
    return Order(db::col::kNote);
  return std::nullopt;
}

OrderReportData TdmReport::Data() const {
  OrderReportData data;
  data.OrderNumber = Order(db::col::kNumOrdine).AsString();
  data.OrderMode = OrderMode_.Stored();
  data.Title = "Ordine n. " + data.OrderNumber;
  data.Author = Context_.Settings.StudioName;
  // Names without a value are left out of the map, so Variable answers nullopt for them just as
  // GetValue does.
  for (const char* name : kVariableNames)
    if (const std::optional<db::Value> value = GetValue(name))
      data.Variables.emplace(name, *value);
  data.Tables = Tables_;
  // The payload is optional; an order without one gets an empty string, which the renderer takes
  // as no code to print.
  data.PaymentCode =
      OrderPaymentPayload(Context_.Payee, OrderMode_, Order(db::col::kTotaleSpese).AsFloat(), data.OrderNumber)
          .value_or("");
  data.ProofsFolder = Context_.ProofsFolder;
  return data;
}

// Both photo fills are called whatever the context offers, since each returns at once when the
// order has no such rows. Without charges the frDBSpese table is not stored at all. The snapshot
// owns its data and outlives the local report.
OrderReportData ReadOrderReport(db::Tdm_Main& module, const app::AppContext& context, int64_t code, bool withCharges) {
  TdmReport report(module, context);
  report.OpenOrderData(code);
  report.FillFotoLibro();
  report.FillListaFoto();
  if (withCharges)
    report.FillSpese();
  return report.Data();
}

} // namespace quorvi::orders
