#include "core/orders/OrderFileLayout.h"

#include "core/files/Win1252.h"

#include <cstdio>

namespace quorvi::orders {
namespace {

using enum FieldType;

constexpr FieldLayout kOrderFields[] = {
    {"CODICE", 0, Int32},
    {"NUMORDINE", 4, Text, 10},
    {"DATAORD", 15, Date},
    {"TOTLISTA", 23, Int32},
    {"TOTSTAMPE", 27, Int32},
    {"TOTFOTOLIBRI", 31, Int32},
    {"TOTSPECIALI", 35, Int32},
    {"TOTVIDEO", 39, Int32},
    {"TOTACCESSORI", 43, Int32},
    {"IMPORTOSTAMPE", 47, Double},
    {"IMPORTOLIBRI", 55, Double},
    {"IMPORTOSPECIALI", 63, Double},
    {"IMPORTOVIDEO", 71, Double},
    {"IMPORTOACCESSORI", 79, Double},
    {"IMPORTOSPEDIZIONE", 87, Double},
    {"IMPORTOTOTALE", 95, Double},
    {"CHIUSO", 103, Bool},
    {"CLIENTE", 104, Int32},
    {"NOTE", 108, Text, 255},
    {"ORDERMODE", 364, Int32},
    {"SHIPPINGCOST", 368, Double},
    {"PAYCASH", 376, Double},
    {"TOTALESPESE", 384, Double},
};

constexpr FieldLayout kPrintFields[] = {
    {"CODICE", 0, Int32},   {"CODORDINE", 4, Int32},     {"CHIAVE", 8, Text, 10},   {"SERVIZIO", 19, Text, 5},
    {"FOTO", 25, Text, 5},  {"CODFORMATO", 31, Text, 5}, {"FORMATO", 37, Text, 50}, {"NUMEROCOPIE", 88, Int32},
    {"PREZZO", 92, Double}, {"IMPORTO", 100, Double},
};

constexpr FieldLayout kSpecialFields[] = {
    {"CODICE", 0, Int32},        {"CODORDINE", 4, Int32},     {"CHIAVE", 8, Text, 10},   {"SERVIZIO", 19, Text, 5},
    {"FOTO", 25, Text, 5},       {"CODFORMATO", 31, Text, 5}, {"FORMATO", 37, Text, 50}, {"DESCRIZIONE", 88, Text, 255},
    {"NUMEROCOPIE", 344, Int32}, {"PREZZO", 348, Double},     {"IMPORTO", 356, Double},
};

constexpr FieldLayout kBookFields[] = {
    {"CODICE", 0, Int32},       {"CODORDINE", 4, Int32},     {"CODICEFOTOLIBRO", 8, Text, 12},
    {"MODNUMBER", 21, Text, 5}, {"MODELLO", 27, Text, 50},   {"NUMEROPAGINE", 78, Int32},
    {"NUMEROFOTO", 82, Int32},  {"CHIAVE", 86, Text, 10},    {"FOTOCOPERTINA", 97, Text, 5},
    {"PREZZO", 103, Double},    {"NUMEROCOPIE", 111, Int32}, {"IMPORTO", 115, Double},
};

constexpr FieldLayout kBookPhotoFields[] = {
    {"CODICE", 0, Int32},  {"CODFOTOLIBRO", 4, Int32}, {"CHIAVE", 8, Text, 10},
    {"FOTO", 19, Text, 5}, {"COPERTINA", 25, Bool},
};

constexpr FieldLayout kListPhotoFields[] = {
    {"CODICE", 0, Int32},
    {"CODORDINE", 4, Int32},
    {"CHIAVE", 8, Text, 10},
    {"FOTO", 19, Text, 5},
};

constexpr FieldLayout kVideoFields[] = {
    {"CODICE", 0, Int32},        {"CODORDINE", 4, Int32}, {"SERVIZIO", 8, Text, 5}, {"NOTE", 14, Text, 128},
    {"NUMEROCOPIE", 143, Int32}, {"PREZZO", 147, Double}, {"IMPORTO", 155, Double},
};

constexpr FieldLayout kAccessoryFields[] = {
    {"CODICE", 0, Int32},       {"CODORDINE", 4, Int32}, {"CODACCESSORIO", 8, Text, 5}, {"DESCRIZIONE", 14, Text, 50},
    {"NUMEROCOPIE", 65, Int32}, {"PREZZO", 69, Double},  {"IMPORTO", 77, Double},
};

constexpr FieldLayout kCustomerFields[] = {
    {"CODICE", 0, Int32},
    {"NOME", 4, Text, 30},
    {"COGNOME", 35, Text, 30},
    {"INDIRIZZO", 66, Text, 80},
    {"CAP", 147, Text, 10},
    {"CITTA", 158, Text, 50},
    {"PROVINCIA", 209, Text, 2},
    {"NAZIONE", 212, Text, 30},
    {"TELEFONO", 243, Text, 25},
    {"CELLULARE", 269, Text, 25},
    {"EMAIL", 295, Text, 80},
    {"NOMEDEST", 376, Text, 30},
    {"COGNOMEDEST", 407, Text, 30},
    {"INDIRIZZODEST", 438, Text, 80},
    {"CAPDEST", 519, Text, 10},
    {"CITTADEST", 530, Text, 50},
    {"PROVINCIADEST", 581, Text, 2},
    {"NAZIONEDEST", 584, Text, 30},
};

} // namespace

const RecordLayout kOrderRecord{"order", 392, kOrderFields};
const RecordLayout kPrintRecord{"print", 108, kPrintFields};
const RecordLayout kBookRecord{"photo book", 123, kBookFields};
const RecordLayout kBookPhotoRecord{"book photo", 26, kBookPhotoFields};
const RecordLayout kListPhotoRecord{"list photo", 25, kListPhotoFields};
const RecordLayout kSpecialRecord{"special", 364, kSpecialFields};
const RecordLayout kVideoRecord{"video", 163, kVideoFields};
const RecordLayout kAccessoryRecord{"accessory", 85, kAccessoryFields};
const RecordLayout kCustomerRecord{"customer", 615, kCustomerFields};

const RecordLayout* LayoutOfSection(std::string_view section) {
  struct Entry {
    const char* Section;
    const RecordLayout* Layout;
  };
  static const Entry kSections[] = {
      {"ORDINE", &kOrderRecord},        {"STAMPE", &kPrintRecord},
      {"FOTOLIBRI", &kBookRecord},      {kBookPhotoSection, &kBookPhotoRecord},
      {"LISTAFOTO", &kListPhotoRecord}, {"SPECIAL", &kSpecialRecord},
      {"VIDEO", &kVideoRecord},         {"ACCESSORI", &kAccessoryRecord},
      {"ANAGRAFICA", &kCustomerRecord},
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
  std::snprintf(digits, sizeof digits, "%03d", n);
  return std::string(prefix) + digits;
}

std::string_view CutUtf8(std::string_view text, size_t capacity) {
  if (text.size() <= capacity)
    return text;
  size_t end = capacity;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

} // namespace quorvi::orders
