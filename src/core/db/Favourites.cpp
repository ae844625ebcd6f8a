// The favourites operations of the database module.
#include "core/db/Tdm_Main.h"

#include "core/db/Columns.h"
#include "core/db/FavouriteColumns.h"
#include "core/files/ProofKey.h"

namespace quorvi::db {

// The new row belongs to no print, book, list or special product yet, so its membership flags
// start at 0. CHIAVE is the text the flag updates later look for. CHECKED and CODICE are not named
// and are left to the table.
void Tdm_Main::AddFavourite(const files::ServiceRecord& service, const std::string& proofNumber) {
  Apply([&] {
    Execute(Db(),
            "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, FOTOLIBROIN, LISTAIN, SPECIALEIN, FOTOLIBRO) "
            "VALUES (:CHIAVE, :SERVIZIO, :FOTO, 0, 0, 0, 0, 0);",
            {{"CHIAVE", files::ProofKey(service.Number, proofNumber).Text()},
             {"SERVIZIO", service.Number},
             {"FOTO", proofNumber}});
  });
}

void Tdm_Main::ClearFavourites() {
  Apply([&] {
    Execute(Db(), "DELETE FROM PREFERITE;");
    // Numbering starts again at 1.
    Execute(Db(), "delete from sqlite_sequence where name='PREFERITE';");
  });
}

// Removes the favourites of one service; unlike ClearFavourites it leaves the numbering alone.
void Tdm_Main::DeleteServiceFavourites(const std::string& serviceNumber) {
  Apply([&] { Execute(Db(), "DELETE FROM PREFERITE WHERE SERVIZIO = :SERVIZIO;", {{"SERVIZIO", serviceNumber}}); });
}

void Tdm_Main::SetFavouriteChecked(int64_t codice, int value) {
  Apply([&] {
    Execute(Db(), "Update PREFERITE Set CHECKED = :CHECKED Where CODICE = :CODICE;",
            {{"CHECKED", value}, {"CODICE", codice}});
  });
}

void Tdm_Main::SetAllChecked(int value) {
  Apply([&] { Execute(Db(), "Update PREFERITE Set CHECKED = :CHECKED;", {{"CHECKED", value}}); });
}

// Looks for a single row at 0 instead of counting: marks of 1, 1, 0 give kSomeUnchecked. An empty
// table has no such row and gives kAllChecked, while AnyChecked is false for it.
int Tdm_Main::CheckAllState() {
  const bool anyUnchecked =
      QueryValue(Db(), "Select CHECKED From PREFERITE Where CHECKED = 0;", {}, col::kChecked).has_value();
  return anyUnchecked ? kSomeUnchecked : kAllChecked;
}

bool Tdm_Main::AnyChecked() {
  return QueryValue(Db(), "Select CHECKED From PREFERITE where CHECKED = 1;", {}, col::kChecked).has_value();
}

// Sets a flag from what the line table holds now, so it must run after the line has been added or
// removed. The presence query has to return CHIAVE and use :CHIAVE and the owner's parameter; the
// update has to use :FLAG and :CHIAVE. If a proof has two lines in the order, removing one leaves
// the flag at 1 and removing both makes it 0.
void Tdm_Main::UpdateFlag(const char* presenceSql, const char* ownerParam, const char* updateSql,
                          const std::string& key, int64_t owner) {
  const bool present = QueryValue(Db(), presenceSql, {{"CHIAVE", key}, {ownerParam, owner}}, col::kChiave).has_value();
  Execute(Db(), updateSql, {{"FLAG", present ? 1 : 0}, {"CHIAVE", key}});
}

// Only lines of the given order count: a proof printed in another order alone gets 0.
void Tdm_Main::UpdatePrintFlag(const std::string& key, int64_t order) {
  UpdateFlag("Select CHIAVE From STAMPE Where CHIAVE = :CHIAVE AND CODORDINE = :CODORDINE", "CODORDINE",
             "Update PREFERITE Set STAMPAIN = :FLAG Where CHIAVE = :CHIAVE;", key, order);
}

void Tdm_Main::UpdateSpecialFlag(const std::string& key, int64_t order) {
  UpdateFlag("Select CHIAVE From SPECIAL Where CHIAVE = :CHIAVE AND CODORDINE = :CODORDINE", "CODORDINE",
             "Update PREFERITE Set SPECIALEIN = :FLAG Where CHIAVE = :CHIAVE;", key, order);
}

void Tdm_Main::UpdateListFlag(const std::string& key, int64_t order) {
  UpdateFlag("Select CHIAVE From LISTAFOTO Where CHIAVE = :CHIAVE AND CODORDINE = :CODORDINE", "CODORDINE",
             "Update PREFERITE Set LISTAIN = :FLAG Where CHIAVE = :CHIAVE;", key, order);
}

// The owner here is a photo book, not an order, and the lines searched are those of FOTOL.
void Tdm_Main::UpdateBookFlag(const std::string& key, int64_t photoBook) {
  UpdateFlag("Select CHIAVE From FOTOL Where CHIAVE = :CHIAVE AND CODFOTOLIBRO = :CODFOTOLIBRO", "CODFOTOLIBRO",
             "Update PREFERITE Set FOTOLIBROIN = :FLAG Where CHIAVE = :CHIAVE;", key, photoBook);
}

// Resets the four membership flags on every favourite; the FOTOLIBRO column and the checked marks
// stay as they are.
void Tdm_Main::ClearFavouriteFlags() {
  Execute(Db(), "Update PREFERITE Set STAMPAIN = 0, FOTOLIBROIN = 0, LISTAIN = 0, SPECIALEIN = 0;");
}

} // namespace quorvi::db
