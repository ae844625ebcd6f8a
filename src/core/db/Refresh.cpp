/*
 * Reruns a set's select, then returns to the earlier row by id or by field value.
 */
#include "core/db/Refresh.h"

#include "core/db/Columns.h"

namespace quorvi::db {

void RefreshKeepPosition(DataSet& data) {
  RefreshAndLocate(data, col::kCodice);
}

void RefreshKeepBookmark(DataSet& data) {
  const Bookmark bookmark = data.GetBookmark();
  data.Refresh();
  if (data.BookmarkValid(bookmark))
    data.GotoBookmark(bookmark);
}

void RefreshAndLocate(DataSet& data, std::string_view field) {
  // A copy, because Get's reference points into rows the refresh replaces.
  const Value wanted = data.Active() ? data.Get(field) : Value();
  data.Refresh();
  if (!wanted.IsNull())
    data.Locate(field, wanted);
}

} // namespace quorvi::db
