/*
 * Wraps SQLite's C statement calls on a SQLiteCpp connection. A Statement is prepared on
 * construction, bound by parameter name, stepped, and read column by column while a row is
 * current. Execute and QueryValue run that sequence in one call on a temporary statement.
 */
#include "core/db/Sql.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

namespace quorvi::db {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y && std::toupper(x) != std::toupper(y))
      return false;
  }
  return true;
}

// A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"')
      out += '"';
    out += c;
  }
  return out + '"';
}

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Statement::Statement(SQLite::Database& db, std::string sql) : Db_(db), Sql_(std::move(sql)) {
  sqlite3_stmt* handle = nullptr;
  const int rc = sqlite3_prepare_v2(Db_.getHandle(), Sql_.c_str(), static_cast<int>(Sql_.size()), &handle, nullptr);
  Handle_.reset(handle);
  if (rc != SQLITE_OK)
    throw SQLite::Exception(Db_.getHandle(), rc);
}

void Statement::Bind(const ParamLookup& lookup) {
  sqlite3_stmt* handle = Handle_.get();
  const int count = sqlite3_bind_parameter_count(handle);
  // SQLite numbers parameters from 1. A name used several times in the text has one index, so it
  // is looked up once.
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(handle, i);
    if (!raw || !*raw)
      throw std::invalid_argument("Parametro senza nome in: " + Sql_);
    // Skips the prefix character, so ":COD" is looked up as "COD".
    const std::optional<Value> value = lookup(std::string_view(raw + 1));
    if (!value)
      throw std::invalid_argument("Parametro sconosciuto " + std::string(raw) + " in: " + Sql_);
    int rc;
    if (value->IsNull())
      rc = sqlite3_bind_null(handle, i);
    else if (value->IsInteger())
      rc = sqlite3_bind_int64(handle, i, value->AsInteger());
    else if (value->IsFloat())
      rc = sqlite3_bind_double(handle, i, value->AsFloat());
    else {
      const std::string text = value->AsString();
      // SQLITE_TRANSIENT makes SQLite take its own copy, needed because text is destroyed at the
      // end of this block, before the statement is stepped.
      rc = sqlite3_bind_text(handle, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
      throw SQLite::Exception(Db_.getHandle(), rc);
  }
}

// The first pair with a matching name wins, and pairs the statement does not use are ignored. A
// name without a pair gives nullopt, which the other Bind turns into an exception.
void Statement::Bind(const Params& params) {
  Bind([&](std::string_view name) -> std::optional<Value> {
    for (const auto& [key, value] : params)
      if (SameName(key, name))
        return value;
    return std::nullopt;
  });
}

bool Statement::Step() {
  const int rc = sqlite3_step(Handle_.get());
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  throw SQLite::Exception(Db_.getHandle(), rc);
}

// SQLite does the work while stepping, so the loop goes on until it reports the end; rows that
// come back are discarded.
void Statement::Run() {
  while (Step()) {
  }
}

int Statement::ColumnCount() const {
  return sqlite3_column_count(Handle_.get());
}

std::string Statement::ColumnName(int index) const {
  const char* name = sqlite3_column_name(Handle_.get(), index);
  return name ? name : "";
}

const char* Statement::DeclaredType(int index) const {
  const char* type = sqlite3_column_decltype(Handle_.get(), index);
  return type ? type : "";
}

int Statement::ColumnIndex(std::string_view name) const {
  for (int i = 0; i < ColumnCount(); ++i)
    if (SameName(ColumnName(i), name))
      return i;
  return -1;
}

Value Statement::Column(int index) const {
  sqlite3_stmt* handle = Handle_.get();
  switch (sqlite3_column_type(handle, index)) {
  case SQLITE_INTEGER: return Value(static_cast<int64_t>(sqlite3_column_int64(handle, index)));
  case SQLITE_FLOAT: return Value(sqlite3_column_double(handle, index));
  case SQLITE_NULL: return Value();
  // Blobs come here too and are read as text. The length is asked after sqlite3_column_text, which
  // may convert the value, and passing it keeps zero bytes inside the text.
  default: {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, index));
    return Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(handle, index))));
  }
  }
}

void Execute(SQLite::Database& db, const std::string& sql, const Params& params) {
  Statement statement(db, sql);
  statement.Bind(params);
  statement.Run();
}

// A row whose column is NULL gives a null Value, not nullopt, so callers can tell it from no row.
// Later rows are never fetched.
std::optional<Value> QueryValue(SQLite::Database& db, const std::string& sql, const Params& params,
                                const char* column) {
  Statement statement(db, sql);
  statement.Bind(params);
  if (!statement.Step())
    return std::nullopt;
  const int index = statement.ColumnIndex(column);
  if (index < 0)
    throw std::invalid_argument(std::string("Colonna sconosciuta ") + column + " in: " + sql);
  return statement.Column(index);
}

} // namespace quorvi::db
