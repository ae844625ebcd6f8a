#pragma once
// The customer registry (table ANAGRAFICA): the list of customers by surname and name,
// the first row prefilled from the first-run data, the check of the required fields
// before a post, the copy of the personal address to the shipping address, and what
// "Seleziona" and "Chiudi" do. There is no delete.
//
// Threading: the GUI thread only, like the database module.
#include "core/db/DataSet.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Records.h"
#include "core/files/Translatable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvi::customer {

// Italian provinces, in the order of their names.
extern const std::array<const char*, 110> kProvinces;
extern const std::array<const char*, 28> kNations;
inline constexpr const char* kDefaultNation = "Italia";

namespace texts {
inline constexpr const char* kOneMailAddress =
    QUORVI_TR_NOOP("Core", "Mail: un solo indirizzo di posta elettronica, come nome@esempio.it");
inline constexpr const char* kFiveDigitCap = QUORVI_TR_NOOP("Core", "Cap: cinque cifre, come 43100");
inline constexpr const char* kFiveDigitShippingCap =
    QUORVI_TR_NOOP("Core", "Cap di spedizione: cinque cifre, come 43100");
} // namespace texts

// A column of ANAGRAFICA with its length.
struct CustomerField {
  const char* Column;
  int MaxLength;
};
// Every column the window edits, personal first, then shipping.
extern const std::array<CustomerField, 17> kCustomerFields;

// The names of the required fields that are empty in the current row, in the order the
// message lists them: Nome, Cognome, Indirizzo, Cap, Città, Provincia, Nazione,
// Cellulare, Mail. Shipping fields and TELEFONO are never required.
std::vector<std::string> MissingCustomerFields(const db::RowSet& row);
// The "Errore nei dati" text for the missing fields.
std::string MissingFieldsText(const std::vector<std::string>& missing);
// What is filled in but cannot be right, one line each: a Mail that is not exactly one
// address (the receipt, with the order and the customer's data, goes there), an Italian
// Cap that is not five digits (addresses abroad keep only the field's length).
std::vector<std::string> InvalidCustomerFields(const db::RowSet& row);
std::string InvalidFieldsText(const std::vector<std::string>& invalid);
// Personal name and address into the shipping columns; puts the row in edit first.
// False when the row could not be edited.
bool CopyToShipping(db::RowSet& row);

class CustomerRegistry {
public:
  // Told the "Errore nei dati" text when a post is refused.
  using MissingHook = std::function<void(const std::string& text)>;

  CustomerRegistry(db::Tdm_Main& module, MissingHook onMissing);
  CustomerRegistry(const CustomerRegistry&) = delete;
  CustomerRegistry& operator=(const CustomerRegistry&) = delete;
  ~CustomerRegistry();

  // "SELECT * FROM ANAGRAFICA ORDER BY COGNOME, NOME;", open.
  db::DataSet& Data() { return Data_; }

  // Opens on the customer `code`; -1: the first customer, or, with none yet, a new row
  // filled from the first-run data.
  void Prepare(int64_t code, const files::UserReference& firstRun);
  // CODICE of the current customer while browsing, -1 until a row was current.
  int64_t CurrentCode() const { return CurrentCode_; }

  // "Nuovo": a new row (NAZIONE "Italia"); false when a pending row could not be posted.
  bool New();
  // "Seleziona": posts a pending row; false when the check refused it (the row stays in
  // edit) or no customer is current, and the window stays open.
  bool Select();
  // "Chiudi": drops unposted changes.
  void Close() { Data_.Cancel(); }

private:
  bool BeforePost();
  void AfterPost();

  db::Tdm_Main& Module_;
  MissingHook OnMissing_;
  db::DataSet Data_;
  int Listener_ = 0;
  int64_t CurrentCode_ = -1;
  bool Inserted_ = false;
};

} // namespace quorvi::customer
