/*
 * Runs a select, keeps its rows in memory and turns each change of a row into an SQL statement.
 * Setting the select also works out the table that generated statements write to; opening or
 * refreshing then fetches the fields and rows and loads them into the base class. The write
 * overrides use the caller's statement if there is one, otherwise one built from the field values
 * and the CODICE key. Inserts and updates end by reading the row again through that key, and the
 * partial refreshes use the same read.
 */
#include "core/db/DataSet.h"

#include "core/db/Columns.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <type_traits>

namespace quorvi::db {
namespace {

// Only the start of the type counts, in upper case, so "numeric(10,2)" gives Money and "DATETIME"
// gives Date. A null type, which SQLite reports for a column computed by an expression, falls
// through to Text.
FieldKind KindOfDeclaredType(const char* declared) {
  std::string type;
  for (const char* p = declared ? declared : ""; *p; ++p)
    type += static_cast<char>(std::toupper(*p));
  if (type.starts_with("INT"))
    return FieldKind::Integer;
  if (type.starts_with("BOOL"))
    return FieldKind::Boolean;
  if (type.starts_with("NUMERIC") || type.starts_with("NUMBER"))
    return FieldKind::Money;
  if (type.starts_with("DATE"))
    return FieldKind::Date;
  if (type.starts_with("REAL") || type.starts_with("FLOAT") || type.starts_with("DOUBLE"))
    return FieldKind::Float;
  return FieldKind::Text;
}

constexpr const char* kKeyField = col::kCodice;

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

// Scans for FROM as a whole word and takes the name after it. The result is empty when there is no
// FROM, when a quoted name is not closed, or when a subselect's parenthesis follows; RequireTable
// then refuses generated writes.
std::string TableOfSelect(std::string_view sql) {
  for (size_t i = 0; i + 4 <= sql.size(); ++i) {
    if (!SameName(sql.substr(i, 4), "FROM"))
      continue;
    // Skips FROM inside a longer name, such as DATEFROM or FROM_X.
    if ((i > 0 && IsNameChar(sql[i - 1])) || (i + 4 < sql.size() && IsNameChar(sql[i + 4])))
      continue;
    size_t p = i + 4;
    while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p])))
      ++p;
    if (p >= sql.size())
      return {};
    const char open = sql[p];
    // The closing mark for a quoted name; '\0' means a plain name, which ends at the first
    // character that is not a letter, digit or underscore.
    const char close = open == '[' ? ']' : (open == '"' || open == '`') ? open : '\0';
    if (close) {
      const size_t end = sql.find(close, p + 1);
      return end == std::string_view::npos ? std::string() : std::string(sql.substr(p + 1, end - p - 1));
    }
    size_t end = p;
    while (end < sql.size() && IsNameChar(sql[end]))
      ++end;
    return std::string(sql.substr(p, end - p));
  }
  return {};
}

DataSet::DataSet(Connection& connection, std::string selectSql) : Connection_(connection) {
  SetSql(std::move(selectSql));
}

// Rows already loaded stay as they are until the next Open or Refresh, but Table_ changes at once
// and with it the target of generated writes.
void DataSet::SetSql(std::string sql) {
  Sql_ = std::move(sql);
  Table_ = TableOfSelect(Sql_);
}

void DataSet::SetParam(std::string_view name, Value value) {
  for (auto& [key, stored] : Params_)
    if (SameName(key, name)) {
      stored = std::move(value);
      return;
    }
  Params_.emplace_back(std::string(name), std::move(value));
}

Value DataSet::Param(std::string_view name) const {
  for (const auto& [key, value] : Params_)
    if (SameName(key, name))
      return value;
  return {};
}

// Collects everything in local vectors and replaces the fields only after the last row, so an
// exception while stepping leaves the earlier fields in place. The caller must pass the rows to
// Load.
std::vector<std::vector<Value>> DataSet::Fetch() {
  Statement statement(Connection_.Db(), Sql_);
  statement.Bind(Params_);
  std::vector<FieldDef> fields;
  const int columns = statement.ColumnCount();
  for (int i = 0; i < columns; ++i)
    fields.push_back({statement.ColumnName(i), KindOfDeclaredType(statement.DeclaredType(i))});
  std::vector<std::vector<Value>> rows;
  while (statement.Step()) {
    std::vector<Value> row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row.push_back(statement.Column(i));
    rows.push_back(std::move(row));
  }
  SetFields(std::move(fields));
  return rows;
}

void DataSet::Open() {
  if (Active())
    return;
  Load(Fetch());
  if (Events.AfterOpen)
    Events.AfterOpen(*this);
}

void DataSet::Close() {
  if (!Active())
    return;
  // The handler runs while the rows and a pending edit are still there; only then is the edit
  // cancelled and the set closed.
  if (Events.BeforeClose)
    Events.BeforeClose(*this);
  Cancel();
  Deactivate();
}

// On a closed set this is an Open and fires AfterOpen; on an open one AfterOpen does not fire.
void DataSet::Refresh() {
  if (!Active()) {
    Open();
    return;
  }
  Cancel();
  Load(Fetch());
}

int DataSet::RefreshRowsWhere(std::string_view field, const Value& value) {
  const int column = RequireField(field);
  // Also guarantees that CODICE is among the fields, so the key index below cannot be -1.
  RequireTable();
  Cancel();
  const int key = FieldIndex(kKeyField);
  int read = 0;
  for (int row = 0; row < RecordCount(); ++row) {
    std::vector<Value>& values = Rows_[static_cast<size_t>(row)].Values;
    // The match is made on the value in memory, before the row is read again.
    if (!(values[column] == value))
      continue;
    ReadBack(values, values[key]);
    Notify({ChangeKind::RowChanged, row});
    ++read;
  }
  return read;
}

int DataSet::RefreshOrderedRowsWhere(std::string_view field, const Value& value) {
  const int column = RequireField(field);
  RequireTable();
  Cancel();
  const int key = FieldIndex(kKeyField);
  // The rows must stand in ascending order of the field as CompareValues orders them, or the
  // search misses matches. With 3, 5, 5, 7 and the value 5, first is row 1, last is row 3 and the
  // result is 2.
  const auto [first, last] =
      std::equal_range(Rows_.begin(), Rows_.end(), value, [column](const auto& a, const auto& b) {
        // equal_range compares in both directions, value with row and row with value, so the
        // lambda has to tell which side is the plain Value.
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Value>)
          return CompareValues(a, b.Values[column], false) < 0;
        else
          return CompareValues(a.Values[column], b, false) < 0;
      });
  for (auto row = first; row != last; ++row) {
    ReadBack(row->Values, row->Values[key]);
    Notify({ChangeKind::RowChanged, static_cast<int>(row - Rows_.begin())});
  }
  return static_cast<int>(last - first);
}

void DataSet::RequireTable() const {
  if (Table_.empty() || !HasField(kKeyField))
    throw std::logic_error(std::string("Il data set non può scrivere: manca la tabella o il campo ") + kKeyField +
                           " in: " + Sql_);
}

void DataSet::RunGiven(const std::string& sql, const std::vector<Value>& values, const std::vector<Value>& old) {
  Statement statement(Connection_.Db(), sql);
  statement.Bind([&](std::string_view name) -> std::optional<Value> {
    // ":OLD_NOTE" takes NOTE from the old values and ":NOTE" takes it from the new ones. A name
    // that is no field gives nullopt.
    const bool wantsOld = name.size() > 4 && SameName(name.substr(0, 4), "OLD_");
    const int index = FieldIndex(wantsOld ? name.substr(4) : name);
    if (index < 0)
      return std::nullopt;
    return wantsOld ? old[index] : values[index];
  });
  statement.Run();
}

// Overwrites the fields that the table has and leaves the others, such as joined or computed
// columns, as they were. Nothing changes when the table is unknown, the key is null or the row is
// gone. The key may be an element of values itself: it is bound before the loop overwrites
// anything.
void DataSet::ReadBack(std::vector<Value>& values, const Value& key) {
  if (Table_.empty() || key.IsNull())
    return;
  Statement statement(Connection_.Db(),
                      "SELECT * FROM " + QuoteName(Table_) + " WHERE " + QuoteName(kKeyField) + " = :KEY;");
  statement.Bind(Params{{"KEY", key}});
  if (!statement.Step())
    return;
  for (int i = 0; i < statement.ColumnCount(); ++i) {
    const int index = FieldIndex(statement.ColumnName(i));
    if (index >= 0)
      values[index] = statement.Column(i);
  }
}

void DataSet::WriteInsert(std::vector<Value>& values) {
  const int key = FieldIndex(kKeyField);
  if (!InsertSql_.empty()) {
    RunGiven(InsertSql_, values, values);
  } else {
    RequireTable();
    std::string columns, names;
    Params params;
    for (size_t i = 0; i < values.size(); ++i) {
      // Null fields are left out so that the table's defaults apply. With fields 0 to 2 holding
      // null, "x" and 0, the statement names the last two columns and binds :F1 and :F2.
      if (values[i].IsNull())
        continue;
      const std::string param = std::string("F").append(std::to_string(i));
      if (!columns.empty()) {
        columns += ", ";
        names += ", ";
      }
      columns += QuoteName(Fields()[i].Name);
      names += ":" + param;
      params.emplace_back(param, values[i]);
    }
    // SQLite does not accept an empty column list, so a row of nulls needs DEFAULT VALUES.
    const std::string sql = columns.empty()
                                ? "INSERT INTO " + QuoteName(Table_) + " DEFAULT VALUES;"
                                : "INSERT INTO " + QuoteName(Table_) + " (" + columns + ") VALUES (" + names + ");";
    Execute(Connection_.Db(), sql, params);
  }
  if (key >= 0) {
    // A key the database assigned is taken from the last rowid, which counts on CODICE being the
    // table's rowid. It must be read before another insert runs on this connection.
    if (values[key].IsNull())
      values[key] = Value(static_cast<int64_t>(Connection_.Db().getLastInsertRowid()));
    ReadBack(values, values[key]);
  }
}

void DataSet::WriteUpdate(std::vector<Value>& values, const std::vector<Value>& old) {
  const int key = FieldIndex(kKeyField);
  if (!UpdateSql_.empty()) {
    RunGiven(UpdateSql_, values, old);
  } else {
    RequireTable();
    std::string assignments;
    // The row is found by the key it had when read, so CODICE itself can be changed; the read back
    // below then uses the new key.
    Params params{{"OLD_KEY", old[key]}};
    for (size_t i = 0; i < values.size(); ++i) {
      // Only changed fields are assigned, so columns altered in the table by other statements are
      // not overwritten with what this set read earlier.
      if (values[i] == old[i])
        continue;
      const std::string param = std::string("F").append(std::to_string(i));
      if (!assignments.empty())
        assignments += ", ";
      assignments += QuoteName(Fields()[i].Name) + " = :" + param;
      params.emplace_back(param, values[i]);
    }
    Execute(Connection_.Db(),
            "UPDATE " + QuoteName(Table_) + " SET " + assignments + " WHERE " + QuoteName(kKeyField) + " = :OLD_KEY;",
            params);
  }
  if (key >= 0)
    ReadBack(values, values[key]);
}

void DataSet::WriteDelete(const std::vector<Value>& values) {
  if (!DeleteSql_.empty()) {
    // Old and new values are the same here, so the caller's statement may use :NAME or :OLD_NAME.
    // This path needs neither a table name nor CODICE.
    RunGiven(DeleteSql_, values, values);
    return;
  }
  RequireTable();
  Execute(Connection_.Db(), "DELETE FROM " + QuoteName(Table_) + " WHERE " + QuoteName(kKeyField) + " = :OLD_KEY;",
          Params{{"OLD_KEY", values[FieldIndex(kKeyField)]}});
}

} // namespace quorvi::db
