#pragma once
// The cursor shared by data sets over the database and in-memory tables: named fields,
// rows held in memory, a current row, edit/insert/post/cancel/delete with the events the
// windows hook into, locate, bookmarks, and change notices for the table models.
//
// A row being edited or inserted is held in place: readers see the new values at once,
// Cancel puts the old ones back (or removes the inserted row). Moving to another row
// posts a pending edit first, as the platform's data sets did.
//
// Threading: one thread only (the GUI thread for window data sets).
#include "core/db/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What a column holds, for display; values keep SQLite's own storage kinds.
enum class FieldKind { Integer, Float, Money, Boolean, Text, Date };

struct FieldDef {
  std::string Name;
  FieldKind Kind = FieldKind::Text;
};

class RowSet;
// Before-events return false to abort the operation (the row keeps its state).
using BeforeEvent = std::function<bool(RowSet&)>;
using AfterEvent = std::function<void(RowSet&)>;

struct RowSetEvents {
  BeforeEvent BeforeEdit, BeforeInsert, BeforePost, BeforeDelete;
  AfterEvent AfterEdit, OnNewRecord, AfterInsert, AfterPost, AfterCancel, AfterDelete;
  AfterEvent AfterOpen, BeforeClose, AfterScroll;
};

// Notices for table models. Reset: everything may have changed.
enum class ChangeKind { Reset, RowChanged, RowInserted, RowRemoved, CurrentChanged };
struct Change {
  ChangeKind Kind;
  int Row = -1;
};
using ChangeListener = std::function<void(const Change&)>;

// A row of the set as it stood when the bookmark was taken. Row identities are given in
// fetch order at every open, so after a reopen a bookmark names the row at the same place.
struct Bookmark {
  uint64_t RowId = 0;
};

struct LocateOptions {
  bool CaseInsensitive = false;
  bool PartialKey = false; // text that starts with the value
};

class RowSet {
public:
  RowSet() = default;
  virtual ~RowSet() = default;
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  RowSetEvents Events;

  DataSetState State() const { return State_; }
  bool Active() const { return State_ != DataSetState::Inactive; }
  bool Editing() const { return State_ == DataSetState::Edit || State_ == DataSetState::Insert; }

  const std::vector<FieldDef>& Fields() const { return Fields_; }
  int FieldIndex(std::string_view name) const; // -1 when there is no such field
  bool HasField(std::string_view name) const { return FieldIndex(name) >= 0; }

  int RecordCount() const { return static_cast<int>(Rows_.size()); }
  bool IsEmpty() const { return Rows_.empty(); }
  int CurrentIndex() const { return Current_; } // 0-based, -1 when empty
  int RecNo() const { return Current_ + 1; }    // 1-based, 0 when empty
  // True after Next was asked to go past the last row, or when the set is empty.
  bool Eof() const { return Eof_ || Rows_.empty(); }

  // Moving posts a pending edit first; false when that post was aborted.
  bool First();
  bool Last();
  bool Next();
  bool Prior();
  bool MoveTo(int index);

  // Fields of the current row; an empty or inactive set reads null.
  const Value& Get(std::string_view field) const;
  // Any row, for table models.
  const Value& At(int row, int column) const;
  // Changes a field of the current row; the set must be in edit or insert state.
  void Set(std::string_view field, Value value);

  bool Edit();   // an empty set inserts instead
  bool Insert(); // before the current row
  bool Append(); // after the last row
  bool Post();   // false when a before-post handler aborted; the row stays in edit
  void Cancel();
  bool Delete(); // on a row being inserted, cancels it
  bool CheckBrowseMode() { return !Editing() || Post(); }

  // For a set ordered by field (ascending, as SQL's ORDER BY orders it), after the
  // current row was posted: moves it to where the order puts it among the other rows,
  // last among equals, and keeps it current. The other rows must be in order, as an
  // open and every post placed this way leave them. False, moving nothing, while a row
  // is being edited or the set is empty.
  bool PlaceCurrentInOrder(std::string_view field);

  bool Locate(std::string_view field, const Value& value, LocateOptions options = {});
  Bookmark GetBookmark() const;
  bool BookmarkValid(const Bookmark& bookmark) const;
  bool GotoBookmark(const Bookmark& bookmark);

  // A listener is removed by its owner before the owner goes away.
  int AddListener(ChangeListener listener);
  void RemoveListener(int id);
  // While disabled, listeners hear nothing; enabling sends one Reset.
  void DisableControls() { ++Disabled_; }
  void EnableControls();

protected:
  struct Row {
    uint64_t Id;
    std::vector<Value> Values;
  };

  void SetFields(std::vector<FieldDef> fields);
  // Replaces the rows and makes the first one current.
  void Load(std::vector<std::vector<Value>> rows);
  void Deactivate();
  void Notify(Change change);
  int RequireField(std::string_view name) const;

  // Writing hooks for sets backed by storage; they may complete the values (a new key,
  // defaults, amounts computed by the database). Throwing keeps the row in its state.
  virtual void WriteInsert(std::vector<Value>& values) { (void)values; }
  virtual void WriteUpdate(std::vector<Value>& values, const std::vector<Value>& old) {
    (void)values;
    (void)old;
  }
  virtual void WriteDelete(const std::vector<Value>& values) { (void)values; }

  std::vector<Row> Rows_;

private:
  bool StartInsert(int position);
  void SetCurrent(int index);
  void RequireActive() const;

  std::vector<FieldDef> Fields_;
  DataSetState State_ = DataSetState::Inactive;
  int Current_ = -1;
  bool Eof_ = false;
  uint64_t NextRowId_ = 1;
  std::vector<Value> OldValues_;
  std::vector<std::pair<int, ChangeListener>> Listeners_;
  int NextListenerId_ = 1;
  int Disabled_ = 0;
};

// Compares two values for locating: numbers by value, anything else as text.
bool MatchValue(const Value& stored, const Value& wanted, LocateOptions options);
// Orders two values for sorting: null first, numbers by value, texts (optionally
// ignoring letter case) after numbers.
int CompareValues(const Value& a, const Value& b, bool caseInsensitive);

} // namespace quorvi::db
