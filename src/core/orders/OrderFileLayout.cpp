/*
 * Holds the byte layout of the order file's records as constant tables, with small helpers to find
 * a table, name a row and shorten a text. A RecordLayout joins a table of fields to the size of
 * the whole record. LayoutOfSection leads from a section name to its layout, which ParseRecord
 * then walks field by field. The offsets are plain numbers, so widening one field means moving the
 * fields after it and raising the record's size as well.
 */
#include "core/orders/OrderFileLayout.h"

#include "core/db/Columns.h"
#include "core/db/CustomerColumns.h"
#include "core/db/OrderColumns.h"
#include "core/files/Win1252.h"

#include <cstdio>

namespace quorvi::orders {
namespace {

using enum FieldType;

// Fields follow one another without padding: an offset plus the field's width gives the next
// offset. The width is 4 for Int32, 8 for Double and Date, 1 for Bool and Capacity + 1 for Text,
// because of the length byte. So kNumOrdine at 4 with capacity 10 takes 11 bytes and kDataOrd
// starts at 15; kNote at 108 takes 256 and kOrderMode starts at 364. A capacity cannot exceed 255,
// the most one length byte can express.
constexpr FieldLayout kOrderFields[] = {
    {db::col::kCodice, 0, Int32},
    {db::col::kNumOrdine, 4, Text, 10},
    {db::col::kDataOrd, 15, Date},
    {db::col::kTotLista, 23, Int32},
    {db::col::kTotStampe, 27, Int32},
    {db::col::kTotFotoLibri, 31, Int32},
    {db::col::kTotSpeciali, 35, Int32},
    {db::col::kTotVideo, 39, Int32},
    {db::col::kTotAccessori, 43, Int32},
    {db::col::kImportoStampe, 47, Double},
    {db::col::kImportoLibri, 55, Double},
    {db::col::kImportoSpeciali, 63, Double},
    {db::col::kImportoVideo, 71, Double},
    {db::col::kImportoAccessori, 79, Double},
    {db::col::kImportoSpedizione, 87, Double},
    {db::col::kImportoTotale, 95, Double},
    {db::col::kChiuso, 103, Bool},
    {db::col::kCliente, 104, Int32},
    {db::col::kNote, 108, Text, 255},
    {db::col::kOrderMode, 364, Int32},
    {db::col::kShippingCost, 368, Double},
    {db::col::kPayCash, 376, Double},
    {db::col::kTotaleSpese, 384, Double},
};

constexpr FieldLayout kPrintFields[] = {
    {db::col::kCodice, 0, Int32},      {db::col::kCodOrdine, 4, Int32},    {db::col::kChiave, 8, Text, 10},
    {db::col::kServizio, 19, Text, 5}, {db::col::kFoto, 25, Text, 5},      {db::col::kCodFormato, 31, Text, 5},
    {db::col::kFormato, 37, Text, 50}, {db::col::kNumeroCopie, 88, Int32}, {db::col::kPrezzo, 92, Double},
    {db::col::kImporto, 100, Double},
};

// Matches the print record up to offset 88, where kDescrizione comes in with its 256 bytes and
// moves kNumeroCopie to 344.
constexpr FieldLayout kSpecialFields[] = {
    {db::col::kCodice, 0, Int32},      {db::col::kCodOrdine, 4, Int32},        {db::col::kChiave, 8, Text, 10},
    {db::col::kServizio, 19, Text, 5}, {db::col::kFoto, 25, Text, 5},          {db::col::kCodFormato, 31, Text, 5},
    {db::col::kFormato, 37, Text, 50}, {db::col::kDescrizione, 88, Text, 255}, {db::col::kNumeroCopie, 344, Int32},
    {db::col::kPrezzo, 348, Double},   {db::col::kImporto, 356, Double},
};

constexpr FieldLayout kBookFields[] = {
    {db::col::kCodice, 0, Int32},       {db::col::kCodOrdine, 4, Int32},     {db::col::kCodiceFotoLibro, 8, Text, 12},
    {db::col::kModNumber, 21, Text, 5}, {db::col::kModello, 27, Text, 50},   {db::col::kNumeroPagine, 78, Int32},
    {db::col::kNumeroFoto, 82, Int32},  {db::col::kChiave, 86, Text, 10},    {db::col::kFotoCopertina, 97, Text, 5},
    {db::col::kPrezzo, 103, Double},    {db::col::kNumeroCopie, 111, Int32}, {db::col::kImporto, 115, Double},
};

// These rows carry kCodFotoLibro at offset 4, where the other item rows carry kCodOrdine. The
// closing Bool takes a single byte, so the record ends at 26.
constexpr FieldLayout kBookPhotoFields[] = {
    {db::col::kCodice, 0, Int32},  {db::col::kCodFotoLibro, 4, Int32}, {db::col::kChiave, 8, Text, 10},
    {db::col::kFoto, 19, Text, 5}, {db::col::kCopertina, 25, Bool},
};

constexpr FieldLayout kListPhotoFields[] = {
    {db::col::kCodice, 0, Int32},
    {db::col::kCodOrdine, 4, Int32},
    {db::col::kChiave, 8, Text, 10},
    {db::col::kFoto, 19, Text, 5},
};

constexpr FieldLayout kVideoFields[] = {
    {db::col::kCodice, 0, Int32},     {db::col::kCodOrdine, 4, Int32},     {db::col::kServizio, 8, Text, 5},
    {db::col::kNote, 14, Text, 128},  {db::col::kNumeroCopie, 143, Int32}, {db::col::kPrezzo, 147, Double},
    {db::col::kImporto, 155, Double},
};

constexpr FieldLayout kAccessoryFields[] = {
    {db::col::kCodice, 0, Int32},          {db::col::kCodOrdine, 4, Int32},    {db::col::kCodAccessorio, 8, Text, 5},
    {db::col::kDescrizione, 14, Text, 50}, {db::col::kNumeroCopie, 65, Int32}, {db::col::kPrezzo, 69, Double},
    {db::col::kImporto, 77, Double},
};

constexpr FieldLayout kCustomerFields[] = {
    {db::col::kCodice, 0, Int32},
    {db::col::kNome, 4, Text, 30},
    {db::col::kCognome, 35, Text, 30},
    {db::col::kIndirizzo, 66, Text, 80},
    {db::col::kCap, 147, Text, 10},
    {db::col::kCitta, 158, Text, 50},
    {db::col::kProvincia, 209, Text, 2},
    {db::col::kNazione, 212, Text, 30},
    {db::col::kTelefono, 243, Text, 25},
    {db::col::kCellulare, 269, Text, 25},
    {db::col::kEmail, 295, Text, 80},
    {db::col::kNomeDest, 376, Text, 30},
    {db::col::kCognomeDest, 407, Text, 30},
    {db::col::kIndirizzoDest, 438, Text, 80},
    {db::col::kCapDest, 519, Text, 10},
    {db::col::kCittaDest, 530, Text, 50},
    {db::col::kProvinciaDest, 581, Text, 2},
    {db::col::kNazioneDest, 584, Text, 30},
};

constexpr FieldLayout kFrameFields[] = {
    {"MODO", 0, Int32},         {"X", 4, Int32},        {"Y", 8, Int32},
    {"LARGHEZZA", 12, Int32},   {"ALTEZZA", 16, Int32}, {"LARGHEZZAFOTO", 20, Int32},
    {"ALTEZZAFOTO", 24, Int32},
};

} // namespace

// A size must equal the end of the last field: here kTotaleSpese at 384 plus 8 gives 392.
// ReadOrderFile compares it with the stored data length and ParseRecord with the bytes it gets, so
// a size that disagrees with the file makes the read fail.
const RecordLayout kOrderRecord{"order", 392, kOrderFields};
const RecordLayout kPrintRecord{"print", 108, kPrintFields};
const RecordLayout kBookRecord{"photo book", 123, kBookFields};
const RecordLayout kBookPhotoRecord{"book photo", 26, kBookPhotoFields};
const RecordLayout kListPhotoRecord{"list photo", 25, kListPhotoFields};
const RecordLayout kSpecialRecord{"special", 364, kSpecialFields};
const RecordLayout kVideoRecord{"video", 163, kVideoFields};
const RecordLayout kAccessoryRecord{"accessory", 85, kAccessoryFields};
const RecordLayout kCustomerRecord{"customer", 615, kCustomerFields};
const RecordLayout kFrameRecord{"frame", 28, kFrameFields};

const RecordLayout* LayoutOfSection(std::string_view section) {
  struct Entry {
    const char* Section;
    const RecordLayout* Layout;
  };
  // Names here must be in upper case, since only the wanted name is converted: "stampe" becomes
  // "STAMPE" and matches, while a lower-case entry would never be found.
  static const Entry kSections[] = {
      {"ORDINE", &kOrderRecord},        {"STAMPE", &kPrintRecord},
      {"FOTOLIBRI", &kBookRecord},      {kBookPhotoSection, &kBookPhotoRecord},
      {"LISTAFOTO", &kListPhotoRecord}, {"SPECIAL", &kSpecialRecord},
      {"VIDEO", &kVideoRecord},         {"ACCESSORI", &kAccessoryRecord},
      {"ANAGRAFICA", &kCustomerRecord}, {kFrameSection, &kFrameRecord},
  };
  // Section names compare without regard to case, as the keyed record file does.
  const std::string wanted = files::UpperWin1252(section);
  for (const Entry& entry : kSections)
    if (wanted == entry.Section)
      return entry.Layout;
  return nullptr;
}

std::string RowKey(std::string_view prefix, int n) {
  char digits[16];
  // Three is a minimum width, so 7 gives "007" and 1000 keeps its four digits. The buffer has room
  // for the longest 32-bit int, 11 characters with its sign, and the terminator.
  std::snprintf(digits, sizeof digits, "%03d", n);
  return std::string(prefix) + digits;
}

std::string_view CutUtf8(std::string_view text, size_t capacity) {
  if (text.size() <= capacity)
    return text;
  // The text is longer than the capacity here, so text[end] is a valid byte, the first one left
  // out. For "caffè" (6 bytes) and capacity 5, byte 5 continues the "è", so end drops to 4 and
  // "caff" remains. The result is a view into the caller's text and lives no longer than it.
  size_t end = capacity;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

} // namespace quorvi::orders
