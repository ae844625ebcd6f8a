/*
 * Gives the column names of a customer row as inline constexpr strings in the namespace the other
 * column headers use, so each name has one definition however many files include it.
 */
#pragma once
// The columns of the customers (ANAGRAFICA): the customer's own address, then the
// delivery address ("...DEST").
#include "core/db/Columns.h"

namespace quorvi::db::col {

inline constexpr const char* kNome = "NOME";
inline constexpr const char* kCognome = "COGNOME";
inline constexpr const char* kIndirizzo = "INDIRIZZO";
inline constexpr const char* kCap = "CAP";
inline constexpr const char* kCitta = "CITTA";
inline constexpr const char* kProvincia = "PROVINCIA";
inline constexpr const char* kNazione = "NAZIONE";
inline constexpr const char* kTelefono = "TELEFONO";
inline constexpr const char* kCellulare = "CELLULARE";
inline constexpr const char* kEmail = "EMAIL";
// The seven delivery names repeat the customer's own from NOME to NAZIONE with DEST added;
// TELEFONO, CELLULARE and EMAIL have no delivery counterpart here.
inline constexpr const char* kNomeDest = "NOMEDEST";
inline constexpr const char* kCognomeDest = "COGNOMEDEST";
inline constexpr const char* kIndirizzoDest = "INDIRIZZODEST";
inline constexpr const char* kCapDest = "CAPDEST";
inline constexpr const char* kCittaDest = "CITTADEST";
inline constexpr const char* kProvinciaDest = "PROVINCIADEST";
inline constexpr const char* kNazioneDest = "NAZIONEDEST";

} // namespace quorvi::db::col
