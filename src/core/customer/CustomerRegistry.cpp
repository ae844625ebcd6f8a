/*
 * Keeps the ANAGRAFICA list open in one data set and controls what is written to it. The
 * constructor attaches the rules to the data set's events: a post first meets BeforePost, which
 * looks for missing and then malformed fields and passes a ready text to OnMissing_, and
 * afterwards AfterPost, which commits. A listener copies CODICE into CurrentCode_ while browsing,
 * and Select relies on that value. Inserted_ remembers from the insert to the post that the row is
 * new. The free functions work on whatever row they are given and keep no state.
 */
#include "core/customer/CustomerRegistry.h"

#include "core/db/Columns.h"
#include "core/db/CustomerColumns.h"
#include "core/db/Refresh.h"
#include "core/net/MailHeaders.h"

#include <algorithm>
#include <cctype>

namespace quorvi::customer {

// The array size is fixed by hand: dropping an entry without lowering 110 would leave a null
// pointer at the end.
const std::array<const char*, 110> kProvinces = {
    "AG", "AL", "AN", "AO", "AQ", "AR", "AP", "AT", "AV", "BA", "BT", "BL", "BN", "BG", "BI", "BO", "BZ", "BS", "BR",
    "CA", "CL", "CB", "CI", "CE", "CT", "CZ", "CH", "CO", "CS", "CR", "KR", "CN", "EN", "FM", "FE", "FI", "FG", "FC",
    "FR", "GE", "GO", "GR", "IM", "IS", "SP", "LT", "LE", "LC", "LI", "LO", "LU", "MC", "MN", "MS", "MT", "VS", "ME",
    "MI", "MO", "MB", "NA", "NO", "NU", "OG", "OT", "OR", "PD", "PA", "PR", "PV", "PG", "PU", "PE", "PC", "PI", "PT",
    "PN", "PZ", "PO", "RG", "RA", "RC", "RE", "RI", "RN", "RM", "RO", "SA", "SS", "SV", "SI", "SR", "SO", "TA", "TE",
    "TR", "TO", "TP", "TN", "TV", "TS", "UD", "VA", "VE", "VB", "VC", "VR", "VV", "VI", "VT"};

// "Italia" must stay spelled exactly like kDefaultNation, because the Cap check compares the
// stored nation with that text.
const std::array<const char*, 28> kNations = {
    "Austria",         "Belgio",      "Bulgaria",   "Cipro",       "Croazia", "Danimarca",  "Estonia",
    "Finlandia",       "Francia",     "Germania",   "Grecia",      "Irlanda", "Italia",     "Lettonia",
    "Lituania",        "Lussemburgo", "Malta",      "Paesi Bassi", "Polonia", "Portogallo", "Regno Unito",
    "Repubblica ceca", "Romania",     "Slovacchia", "Slovenia",    "Spagna",  "Svezia",     "Ungheria"};

// Each shipping column has the same length as its personal counterpart, so a value that fits one
// fits the other when CopyToShipping copies it.
const std::array<CustomerField, 17> kCustomerFields = {{
    {db::col::kNome, 30},
    {db::col::kCognome, 30},
    {db::col::kIndirizzo, 80},
    {db::col::kCap, 10},
    {db::col::kCitta, 50},
    {db::col::kProvincia, 2},
    {db::col::kNazione, 30},
    {db::col::kTelefono, 25},
    {db::col::kCellulare, 25},
    {db::col::kEmail, 80},
    {db::col::kNomeDest, 30},
    {db::col::kCognomeDest, 30},
    {db::col::kIndirizzoDest, 80},
    {db::col::kCapDest, 10},
    {db::col::kCittaDest, 50},
    {db::col::kProvinciaDest, 2},
    {db::col::kNazioneDest, 30},
}};

namespace {

// Column is looked up in the row; Name is what the customer reads in the message.
struct Required {
  const char* Column;
  const char* Name;
};

constexpr Required kRequired[] = {
    {db::col::kNome, "Nome"},       {db::col::kCognome, "Cognome"},     {db::col::kIndirizzo, "Indirizzo"},
    {db::col::kCap, "Cap"},         {db::col::kCitta, "Città"},         {db::col::kProvincia, "Provincia"},
    {db::col::kNazione, "Nazione"}, {db::col::kCellulare, "Cellulare"}, {db::col::kEmail, "Mail"},
};

constexpr std::pair<const char*, const char*> kShippingCopy[] = {
    {db::col::kNome, db::col::kNomeDest},           {db::col::kCognome, db::col::kCognomeDest},
    {db::col::kIndirizzo, db::col::kIndirizzoDest}, {db::col::kCap, db::col::kCapDest},
    {db::col::kCitta, db::col::kCittaDest},         {db::col::kProvincia, db::col::kProvinciaDest},
    {db::col::kNazione, db::col::kNazioneDest},
};

constexpr const char* kSelect = "SELECT * FROM ANAGRAFICA ORDER BY COGNOME, NOME;";
// The row is found through :OLD_CODICE, separate from the :CODICE being written, so the key being
// set and the key being searched for can differ.
constexpr const char* kUpdate =
    "UPDATE ANAGRAFICA SET CODICE = :CODICE, NOME = :NOME, COGNOME = :COGNOME, INDIRIZZO = :INDIRIZZO, CAP = :CAP, "
    "CITTA = :CITTA, PROVINCIA = :PROVINCIA, NAZIONE = :NAZIONE, TELEFONO = :TELEFONO, CELLULARE = :CELLULARE, "
    "EMAIL = :EMAIL, NOMEDEST = :NOMEDEST, COGNOMEDEST = :COGNOMEDEST, INDIRIZZODEST = :INDIRIZZODEST, "
    "CAPDEST = :CAPDEST, CITTADEST = :CITTADEST, PROVINCIADEST = :PROVINCIADEST, NAZIONEDEST = :NAZIONEDEST "
    "Where CODICE = :OLD_CODICE;";

// Blanks alone do not make a name or an address.
bool IsBlank(const std::string& text) {
  // An empty text is blank too, since all_of holds on an empty range. The unsigned char parameter
  // matters: isspace is undefined for the negative values accented letters can have as plain char.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

std::vector<std::string> MissingCustomerFields(const db::RowSet& row) {
  std::vector<std::string> missing;
  for (const Required& field : kRequired)
    if (IsBlank(row.Get(field.Column).AsString()))
      missing.emplace_back(field.Name);
  return missing;
}

std::vector<std::string> InvalidCustomerFields(const db::RowSet& row) {
  std::vector<std::string> invalid;
  const std::string mail = row.Get(db::col::kEmail).AsString();
  // A blank Mail is not reported here, because MissingCustomerFields already lists it.
  if (!IsBlank(mail) && !net::IsValidAddress(net::AddressPart(mail)))
    invalid.emplace_back(texts::kOneMailAddress);
  // True when the Cap is acceptable: blank, outside Italy, or exactly five digits. With "Italia",
  // "43100" passes, while "4310" fails on length and "4310A" on its last character; with "Austria"
  // the same "4310" passes. Blank has to pass because the shipping Cap is optional.
  const auto italianCap = [&row](const char* cap, const char* nation) {
    const std::string text = row.Get(cap).AsString();
    return IsBlank(text) || row.Get(nation).AsString() != kDefaultNation ||
           (text.size() == 5 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }));
  };
  if (!italianCap(db::col::kCap, db::col::kNazione))
    invalid.emplace_back(texts::kFiveDigitCap);
  if (!italianCap(db::col::kCapDest, db::col::kNazioneDest))
    invalid.emplace_back(texts::kFiveDigitShippingCap);
  return invalid;
}

std::string InvalidFieldsText(const std::vector<std::string>& invalid) {
  std::string text = "A T T E N Z I O N E! \n\nI dati seguenti non sono corretti, correggerli per continuare:\n\n";
  for (const std::string& line : invalid)
    text += "- " + line + "\n";
  return text;
}

std::string MissingFieldsText(const std::vector<std::string>& missing) {
  std::string text = "A T T E N Z I O N E! \n\nI dati seguenti sono necessari per poter proseguire, immetterli per "
                     "continuare:\n\n";
  for (const std::string& name : missing)
    text += "- " + name + "\n";
  return text;
}

// The row is left in edit with the copied values, so the caller still has to post it. Edit is
// called only when the row is not being edited already, which keeps changes in progress.
bool CopyToShipping(db::RowSet& row) {
  if (!row.Editing() && !row.Edit())
    return false;
  for (const auto& [from, to] : kShippingCopy)
    row.Set(to, row.Get(from));
  return true;
}

// The handlers and the listener capture `this`, so a copied object would leave them pointing at
// the original. They are attached before Open, so they are in place from the first row on.
CustomerRegistry::CustomerRegistry(db::Tdm_Main& module, MissingHook onMissing)
    : Module_(module), OnMissing_(std::move(onMissing)), Data_(module.SQLite3Con(), kSelect) {
  Data_.SetUpdateSql(kUpdate);
  Data_.Events.OnNewRecord = [](db::RowSet& row) { row.Set(db::col::kNazione, kDefaultNation); };
  Data_.Events.AfterInsert = [this](db::RowSet&) { Inserted_ = true; };
  // A cancelled insert must clear the flag, or the next post of an ordinary edit would be taken
  // for a new row and refresh the list.
  Data_.Events.AfterCancel = [this](db::RowSet&) { Inserted_ = false; };
  Data_.Events.BeforePost = [this](db::RowSet&) { return BeforePost(); };
  Data_.Events.AfterPost = [this](db::RowSet&) { AfterPost(); };
  // The current customer follows the list while nothing is being edited.
  Listener_ = Data_.AddListener([this](const db::Change&) {
    // During an insert or edit CurrentCode_ keeps the last browsed customer, and it also keeps its
    // value when the list becomes empty; that is why Select tests IsEmpty as well.
    if (Data_.State() == db::DataSetState::Browse && !Data_.IsEmpty())
      CurrentCode_ = Data_.Get(db::col::kCodice).AsInteger();
  });
  Data_.Open();
}

CustomerRegistry::~CustomerRegistry() {
  Data_.RemoveListener(Listener_);
}

void CustomerRegistry::Prepare(int64_t code, const files::UserReference& firstRun) {
  if (code == -1 && Data_.IsEmpty()) {
    // The new row is only prefilled and stays pending: the first-run data has no postal address,
    // so BeforePost refuses it until the customer completes it.
    Data_.Append();
    Data_.Set(db::col::kNome, firstRun.FirstName);
    Data_.Set(db::col::kCognome, firstRun.LastName);
    Data_.Set(db::col::kTelefono, firstRun.Phone);
    Data_.Set(db::col::kCellulare, firstRun.Mobile);
    Data_.Set(db::col::kEmail, firstRun.Email);
  } else if (code == -1) {
    Data_.First();
  } else {
    Data_.Locate(db::col::kCodice, db::Value(code));
  }
}

bool CustomerRegistry::New() {
  return Data_.Append();
}

bool CustomerRegistry::Select() {
  // Posting comes before the test below because CurrentCode_ does not move while a row is being
  // edited.
  if (Data_.Editing() && !Data_.Post())
    return false;
  return !Data_.IsEmpty() && CurrentCode_ != -1;
}

bool CustomerRegistry::BeforePost() {
  const std::vector<std::string> missing = MissingCustomerFields(Data_);
  // The format checks run only once nothing is missing, so one refusal shows one kind of message.
  // With Nome empty and Cap "4310", the first post names only Nome and the next one reports the
  // Cap.
  const std::vector<std::string> invalid = missing.empty() ? InvalidCustomerFields(Data_) : std::vector<std::string>{};
  if (missing.empty() && invalid.empty())
    return true;
  if (OnMissing_)
    OnMissing_(missing.empty() ? InvalidFieldsText(invalid) : MissingFieldsText(missing));
  return false;
}

// Every successful post is committed, but the list is read again only after an insert. A refused
// post never gets here, so Inserted_ stays set until the corrected row goes through.
void CustomerRegistry::AfterPost() {
  Module_.CommitRetaining();
  if (Inserted_) {
    // The new row takes its place in the sorted list, with its CODICE.
    db::RefreshKeepPosition(Data_);
    Inserted_ = false;
  }
}

} // namespace quorvi::customer
