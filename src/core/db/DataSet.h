#pragma once
// A query over the module's connection: a select with named parameters whose rows are
// all fetched at open. Posts and deletes write to the database at once, through
// statements generated for the table of the select and keyed by CODICE, or through
// statements the caller gives (":NAME" is the field's new value, ":OLD_NAME" the value it
// had when the row was read). After a write the row is read back, so keys, defaults and
// amounts computed by triggers show at once.
//
// A data set refers to its connection and must not outlive it.
//
// Threading: the thread of its connection only.
#include "core/db/Connection.h"
#include "core/db/RowSet.h"
#include "core/db/Sql.h"

#include <string>

namespace quorvi::db {

class DataSet : public RowSet {
public:
  DataSet(Connection& connection, std::string selectSql = {});

  const std::string& Sql() const { return Sql_; }
  void SetSql(std::string sql);
  void SetParam(std::string_view name, Value value);
  Value Param(std::string_view name) const;

  // Statements of the caller, in place of the generated ones (which write the first
  // table named after FROM).
  void SetInsertSql(std::string sql) { InsertSql_ = std::move(sql); }
  void SetUpdateSql(std::string sql) { UpdateSql_ = std::move(sql); }
  void SetDeleteSql(std::string sql) { DeleteSql_ = std::move(sql); }

  void Open();
  // Fires BeforeClose and drops the rows; a pending edit is cancelled.
  void Close();
  // Runs the select again without closing (no close events): the first row is current.
  void Refresh();
  // Reads the rows whose field holds the value again from the table, by CODICE, in
  // place; the current row stays and a pending edit is cancelled. Only for changes that
  // cannot take a row in or out of the select or move it: anything else needs Refresh.
  // Returns the number of rows read again.
  int RefreshRowsWhere(std::string_view field, const Value& value);
  // The same for a set whose select orders it by that field: the rows are found by a
  // binary search instead of a look at every row.
  int RefreshOrderedRowsWhere(std::string_view field, const Value& value);

protected:
  void WriteInsert(std::vector<Value>& values) override;
  void WriteUpdate(std::vector<Value>& values, const std::vector<Value>& old) override;
  void WriteDelete(const std::vector<Value>& values) override;

private:
  std::vector<std::vector<Value>> Fetch();
  void RequireTable() const;
  void ReadBack(std::vector<Value>& values, const Value& key);
  void RunGiven(const std::string& sql, const std::vector<Value>& values, const std::vector<Value>& old);

  Connection& Connection_;
  std::string Sql_;
  Params Params_;
  std::string Table_;
  std::string InsertSql_, UpdateSql_, DeleteSql_;
};

// The first table name after FROM in a select ("[ORDINI]" and quoted names included).
std::string TableOfSelect(std::string_view sql);

} // namespace quorvi::db
