#pragma once
// Running statements with named parameters on the module's connection. Parameter names
// in the text (":CODORDINE") match the names given here without regard to case; errors
// raise SQLite::Exception.
#include "core/db/Value.h"

#include <SQLiteCpp/Database.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace quorvi::db {

using Params = std::vector<std::pair<std::string, Value>>;
// Gives the value of a parameter by its name (without the colon); nullopt when unknown.
using ParamLookup = std::function<std::optional<Value>(std::string_view name)>;

bool SameName(std::string_view a, std::string_view b);
// The identifier in double quotes, ready to be put into a statement.
std::string QuoteName(std::string_view name);

// One prepared statement.
class Statement {
public:
  Statement(SQLite::Database& db, std::string sql);

  // Binds every parameter of the statement; a parameter nobody knows raises
  // std::invalid_argument, so a misspelt name never runs as NULL.
  void Bind(const ParamLookup& lookup);
  void Bind(const Params& params);

  bool Step(); // false when there are no more rows
  void Run();  // to the end, for statements without rows

  int ColumnCount() const;
  std::string ColumnName(int index) const;
  const char* DeclaredType(int index) const;    // empty for expressions
  int ColumnIndex(std::string_view name) const; // -1 when absent
  Value Column(int index) const;

private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  SQLite::Database& Db_;
  std::string Sql_;
  std::unique_ptr<sqlite3_stmt, Finalize> Handle_;
};

// Executes a statement that returns no rows.
void Execute(SQLite::Database& db, const std::string& sql, const Params& params = {});
// The named column of the first row, nullopt when no row comes back.
std::optional<Value> QueryValue(SQLite::Database& db, const std::string& sql, const Params& params, const char* column);

} // namespace quorvi::db
