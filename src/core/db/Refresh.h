#pragma once
// Refreshing a data set without losing the user's place. Each runs the select again
// (DataSet::Refresh: no close events, so a window's before-close handlers do not close
// its other data sets) and goes back to the row it was on.
#include "core/db/DataSet.h"

#include <string_view>

namespace quorvi::db {

// Back to the row with the same CODICE.
void RefreshKeepPosition(DataSet& data);
// Back to the row at the bookmark, when that row still exists.
void RefreshKeepBookmark(DataSet& data);
// Back to the first row whose field holds the value the current row had.
void RefreshAndLocate(DataSet& data, std::string_view field);

} // namespace quorvi::db
