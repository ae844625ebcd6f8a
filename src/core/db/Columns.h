#pragma once
// Column names as constants, one header per table group (OrderColumns.h, FavouriteColumns.h,
// CustomerColumns.h). The names are the database's own, a contract with the files already
// stored: never change one. Statement texts, and the parameters they name, keep the names
// inline.
//
// The columns several tables share: every table's key, and the proof a favourite or an
// order line names.

namespace quorvi::db::col {

inline constexpr const char* kCodice = "CODICE";
inline constexpr const char* kChiave = "CHIAVE";
inline constexpr const char* kServizio = "SERVIZIO";
inline constexpr const char* kFoto = "FOTO";

} // namespace quorvi::db::col
