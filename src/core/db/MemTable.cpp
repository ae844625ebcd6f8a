/*
 * Adds defining, opening and sorting to the in-memory rows of the base class, without any SQL.
 */
#include "core/db/MemTable.h"

#include <algorithm>

namespace quorvi::db {

void MemTable::DefineFields(std::vector<FieldDef> fields) {
  Deactivate();
  SetFields(std::move(fields));
}

void MemTable::Open() {
  if (!Active())
    Load({});
}

void MemTable::SortOnFields(const std::vector<std::string>& fields, bool caseInsensitive, bool descending) {
  if (!CheckBrowseMode())
    return;
  // All names are resolved before a row moves.
  std::vector<int> columns;
  for (const auto& name : fields)
    columns.push_back(RequireField(name));
  std::stable_sort(Rows_.begin(), Rows_.end(), [&](const Row& a, const Row& b) {
    for (int column : columns) {
      const int order = CompareValues(a.Values[column], b.Values[column], caseInsensitive);
      // Descending turns each field's comparison round; rows equal in all fields keep their
      // earlier order.
      if (order != 0)
        return descending ? order > 0 : order < 0;
    }
    return false;
  });
  if (!Rows_.empty())
    MoveTo(0);
  Notify({ChangeKind::Reset});
}

} // namespace quorvi::db
