#pragma once
// An in-memory table with the cursor of the data sets: the price-list, video and report
// tables. Posts stay in memory.
//
// Threading: one thread only.
#include "core/db/RowSet.h"

#include <string>
#include <vector>

namespace quorvi::db {

class MemTable : public RowSet {
public:
  MemTable() = default;
  explicit MemTable(std::vector<FieldDef> fields) { SetFields(std::move(fields)); }

  // Defines the columns; the table is closed and emptied.
  void DefineFields(std::vector<FieldDef> fields);
  // Opens the table empty (when closed); an open table keeps its rows.
  void Open();
  void Close() { Deactivate(); }
  // Removes every row and leaves the table open.
  void EmptyTable() { Load({}); }

  // Stable sort on the fields in order; the first row becomes current.
  void SortOnFields(const std::vector<std::string>& fields, bool caseInsensitive = true, bool descending = false);
};

} // namespace quorvi::db
