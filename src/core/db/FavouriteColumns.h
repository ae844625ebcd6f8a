#pragma once
// The columns of the favourites (PREFERITE) beyond the proof they name: the
// membership flags and the checked mark.
#include "core/db/Columns.h"

namespace quorvi::db::col {

inline constexpr const char* kStampaIn = "STAMPAIN";
inline constexpr const char* kFotoLibroIn = "FOTOLIBROIN";
inline constexpr const char* kListaIn = "LISTAIN";
inline constexpr const char* kSpecialeIn = "SPECIALEIN";
inline constexpr const char* kVideoIn = "VIDEOIN";
inline constexpr const char* kFotoLibro = "FOTOLIBRO";
inline constexpr const char* kChecked = "CHECKED";

} // namespace quorvi::db::col
