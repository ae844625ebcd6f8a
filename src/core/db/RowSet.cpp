/*
 * Holds a table's rows in memory and runs the browse, edit and insert states over them. Load fills
 * the set and enters Browse. Edit or StartInsert then opens a row in place, and Post hands it to
 * the write hooks or Cancel undoes it. Cursor moves call CheckBrowseMode first, so a pending row
 * is posted before another one becomes current. Listeners are told of changes through Notify,
 * while the Events handlers can veto or follow an operation.
 */
#include "core/db/RowSet.h"

#include "core/db/Sql.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorvi::db {
namespace {

const Value kNull;

int FoldChar(char c) {
  return std::toupper(static_cast<unsigned char>(c));
}

// Compares bytes as unsigned, so non-ASCII bytes sort after ASCII ones. When one text begins the
// other, the shorter comes first: "ab" before "abc".
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = caseInsensitive ? FoldChar(a[i]) : static_cast<unsigned char>(a[i]);
    const int y = caseInsensitive ? FoldChar(b[i]) : static_cast<unsigned char>(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsNumber(const Value& v) {
  return v.IsInteger() || v.IsFloat();
}

} // namespace

// Null matches only null. Two numbers ignore the options, so 1 never finds 12 as a partial key. A
// number against a text is compared as text.
bool MatchValue(const Value& stored, const Value& wanted, LocateOptions options) {
  if (stored.IsNull() || wanted.IsNull())
    return stored.IsNull() && wanted.IsNull();
  if (IsNumber(stored) && IsNumber(wanted))
    return stored.AsFloat() == wanted.AsFloat();
  const std::string have = stored.AsString();
  const std::string want = wanted.AsString();
  // Only the first want.size() bytes count: "Ros" finds "Rossi", and an empty wanted text matches
  // any stored value that is not null. A shorter stored text falls through to the full comparison
  // and fails there.
  if (options.PartialKey && have.size() >= want.size())
    return CompareText(std::string_view(have).substr(0, want.size()), want, options.CaseInsensitive) == 0;
  return CompareText(have, want, options.CaseInsensitive) == 0;
}

int CompareValues(const Value& a, const Value& b, bool caseInsensitive) {
  const int rankA = a.IsNull() ? 0 : IsNumber(a) ? 1 : 2;
  const int rankB = b.IsNull() ? 0 : IsNumber(b) ? 1 : 2;
  if (rankA != rankB)
    return rankA < rankB ? -1 : 1;
  if (rankA == 0)
    return 0;
  if (rankA == 1) {
    const double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return CompareText(a.AsString(), b.AsString(), caseInsensitive);
}

// Names match without regard to case; with duplicate column names the first one wins.
int RowSet::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < Fields_.size(); ++i)
    if (SameName(Fields_[i].Name, name))
      return static_cast<int>(i);
  return -1;
}

int RowSet::RequireField(std::string_view name) const {
  const int index = FieldIndex(name);
  if (index < 0)
    throw std::invalid_argument("Campo sconosciuto: " + std::string(name));
  return index;
}

void RowSet::RequireActive() const {
  if (!Active())
    throw std::logic_error("Il data set non è aperto.");
}

void RowSet::SetFields(std::vector<FieldDef> fields) {
  Fields_ = std::move(fields);
}

void RowSet::Load(std::vector<std::vector<Value>> rows) {
  Rows_.clear();
  Rows_.reserve(rows.size());
  // Ids restart at 1 on each load, so the 0 that GetBookmark gives for an empty set never names a
  // row.
  NextRowId_ = 1;
  for (auto& values : rows) {
    // Gives each row one value per field, padding with nulls or cutting the excess, so that column
    // indexes stay in range. SetFields must therefore run before Load.
    values.resize(Fields_.size());
    Rows_.push_back({NextRowId_++, std::move(values)});
  }
  State_ = DataSetState::Browse;
  Current_ = Rows_.empty() ? -1 : 0;
  Eof_ = false;
  OldValues_.clear();
  Notify({ChangeKind::Reset});
}

void RowSet::Deactivate() {
  Rows_.clear();
  State_ = DataSetState::Inactive;
  Current_ = -1;
  Eof_ = false;
  OldValues_.clear();
  Notify({ChangeKind::Reset});
}

// Clears Eof_ even when the row stays the same, but sends the notice and AfterScroll only for a
// real move.
void RowSet::SetCurrent(int index) {
  Eof_ = false;
  if (index == Current_)
    return;
  Current_ = index;
  Notify({ChangeKind::CurrentChanged, index});
  if (Events.AfterScroll)
    Events.AfterScroll(*this);
}

// Moves just the current row. With 1, 5, 3, 7 and the 5 current, taking it out leaves 1, 3, 7;
// upper_bound points at the 7, so the row goes in at index 2.
bool RowSet::PlaceCurrentInOrder(std::string_view field) {
  RequireActive();
  const int column = RequireField(field);
  if (Editing() || Rows_.empty())
    return false;
  const auto less = [column](const Row& a, const Row& b) {
    return CompareValues(a.Values[column], b.Values[column], false) < 0;
  };
  const auto at = Rows_.begin() + Current_;
  // Already in place: no neighbour out of order.
  if ((at == Rows_.begin() || !less(*at, *(at - 1))) && (at + 1 == Rows_.end() || !less(*(at + 1), *at)))
    return true;
  // Moved out before the erase destroys it. The binary search below needs the remaining rows in
  // order, which they are only without this one.
  Row moving = std::move(*at);
  Rows_.erase(at);
  const int from = Current_;
  const auto to = std::upper_bound(Rows_.begin(), Rows_.end(), moving, less);
  // Taken before the insert, which can invalidate the iterator.
  Current_ = static_cast<int>(to - Rows_.begin());
  Rows_.insert(to, std::move(moving));
  // The inserted index counts the rows as they are after the removal, so listeners must apply the
  // two notices in this order. Rows_ already has its final order when the first one is sent.
  Notify({ChangeKind::RowRemoved, from});
  Notify({ChangeKind::RowInserted, Current_});
  Notify({ChangeKind::CurrentChanged, Current_});
  return true;
}

// An index out of range is clamped, so Prior on the first row stays there and still returns true.
bool RowSet::MoveTo(int index) {
  RequireActive();
  if (!CheckBrowseMode())
    return false;
  // With no rows the upper bound below would be -1, less than the lower bound, which std::clamp
  // does not allow.
  if (Rows_.empty())
    return false;
  SetCurrent(std::clamp(index, 0, RecordCount() - 1));
  return true;
}

bool RowSet::First() {
  return MoveTo(0);
}
bool RowSet::Last() {
  return MoveTo(RecordCount() - 1);
}
bool RowSet::Prior() {
  return MoveTo(Current_ - 1);
}

// At the last row the cursor stays put and Eof_ is set, which is what ends a loop that runs until
// Eof.
bool RowSet::Next() {
  RequireActive();
  if (!CheckBrowseMode())
    return false;
  if (Current_ + 1 >= RecordCount()) {
    Eof_ = true;
    return false;
  }
  SetCurrent(Current_ + 1);
  return true;
}

// The name is checked even when there is no current row, so a misspelt field throws instead of
// reading null. The reference is good only until the rows change.
const Value& RowSet::Get(std::string_view field) const {
  const int column = RequireField(field);
  if (Current_ < 0)
    return kNull;
  return Rows_[Current_].Values[column];
}

const Value& RowSet::At(int row, int column) const {
  return Rows_.at(row).Values.at(column);
}

void RowSet::Set(std::string_view field, Value value) {
  const int column = RequireField(field);
  if (!Editing())
    throw std::logic_error("Il data set non è in modifica: impossibile scrivere " + std::string(field));
  Rows_[Current_].Values[column] = std::move(value);
  Notify({ChangeKind::RowChanged, Current_});
}

bool RowSet::Edit() {
  RequireActive();
  if (Editing())
    return true;
  if (Rows_.empty())
    return Insert();
  if (Events.BeforeEdit && !Events.BeforeEdit(*this))
    return false;
  // Cancel restores these values, and Post compares against them to see whether anything changed.
  OldValues_ = Rows_[Current_].Values;
  State_ = DataSetState::Edit;
  if (Events.AfterEdit)
    Events.AfterEdit(*this);
  return true;
}

bool RowSet::Insert() {
  return StartInsert(std::max(Current_, 0));
}

bool RowSet::Append() {
  RequireActive();
  if (!CheckBrowseMode())
    return false;
  return StartInsert(RecordCount());
}

bool RowSet::StartInsert(int position) {
  RequireActive();
  if (!CheckBrowseMode())
    return false;
  if (Events.BeforeInsert && !Events.BeforeInsert(*this))
    return false;
  // Clamped only now, because the post and the BeforeInsert handler run outside code that may
  // change the number of rows.
  position = std::clamp(position, 0, RecordCount());
  Rows_.insert(Rows_.begin() + position, Row{NextRowId_++, std::vector<Value>(Fields_.size())});
  OldValues_.clear();
  State_ = DataSetState::Insert;
  Current_ = position;
  Eof_ = false;
  Notify({ChangeKind::RowInserted, position});
  Notify({ChangeKind::CurrentChanged, position});
  // The state is already Insert, so the handler can fill in defaults with Set; listeners first saw
  // the row with nulls.
  if (Events.OnNewRecord)
    Events.OnNewRecord(*this);
  if (Events.AfterInsert)
    Events.AfterInsert(*this);
  if (Events.AfterScroll)
    Events.AfterScroll(*this);
  return true;
}

bool RowSet::Post() {
  if (!Editing())
    return true;
  if (Events.BeforePost && !Events.BeforePost(*this))
    return false;
  // An edit that changed nothing skips the write but still returns to Browse and runs AfterPost.
  // The hooks work on the row's own values, so whatever they complete is in place before
  // RowChanged goes out.
  Row& row = Rows_[Current_];
  if (State_ == DataSetState::Insert)
    WriteInsert(row.Values);
  else if (row.Values != OldValues_)
    WriteUpdate(row.Values, OldValues_);
  State_ = DataSetState::Browse;
  OldValues_.clear();
  Notify({ChangeKind::RowChanged, Current_});
  if (Events.AfterPost)
    Events.AfterPost(*this);
  return true;
}

void RowSet::Cancel() {
  if (!Editing())
    return;
  if (State_ == DataSetState::Insert) {
    const int removed = Current_;
    Rows_.erase(Rows_.begin() + removed);
    // The following row takes over the index. Removing index 2 of three rows gives min(2, 1) = 1;
    // removing the only row gives -1.
    Current_ = std::min(removed, RecordCount() - 1);
    Notify({ChangeKind::RowRemoved, removed});
    Notify({ChangeKind::CurrentChanged, Current_});
  } else {
    Rows_[Current_].Values = OldValues_;
    Notify({ChangeKind::RowChanged, Current_});
  }
  State_ = DataSetState::Browse;
  OldValues_.clear();
  if (Events.AfterCancel)
    Events.AfterCancel(*this);
}

bool RowSet::Delete() {
  RequireActive();
  if (State_ == DataSetState::Insert) {
    Cancel();
    return true;
  }
  // Puts back the old values of a row in edit, so WriteDelete gets those and not the unposted
  // changes.
  Cancel();
  if (Rows_.empty())
    return false;
  if (Events.BeforeDelete && !Events.BeforeDelete(*this))
    return false;
  // Storage goes first: if this throws, the row is still in memory.
  WriteDelete(Rows_[Current_].Values);
  const int removed = Current_;
  Rows_.erase(Rows_.begin() + removed);
  Current_ = std::min(removed, RecordCount() - 1);
  Notify({ChangeKind::RowRemoved, removed});
  Notify({ChangeKind::CurrentChanged, Current_});
  if (Events.AfterDelete)
    Events.AfterDelete(*this);
  if (Events.AfterScroll)
    Events.AfterScroll(*this);
  return true;
}

// Searches from the first row, not from the current one. When nothing matches the cursor stays,
// though a pending edit has been posted by then.
bool RowSet::Locate(std::string_view field, const Value& value, LocateOptions options) {
  RequireActive();
  const int column = RequireField(field);
  if (!CheckBrowseMode())
    return false;
  for (int i = 0; i < RecordCount(); ++i)
    if (MatchValue(Rows_[i].Values[column], value, options)) {
      SetCurrent(i);
      return true;
    }
  return false;
}

Bookmark RowSet::GetBookmark() const {
  return {Current_ >= 0 ? Rows_[Current_].Id : 0};
}

bool RowSet::BookmarkValid(const Bookmark& bookmark) const {
  return std::any_of(Rows_.begin(), Rows_.end(), [&](const Row& r) { return r.Id == bookmark.RowId; });
}

// Searches by id, since inserts, deletes and reordering shift the indexes.
bool RowSet::GotoBookmark(const Bookmark& bookmark) {
  RequireActive();
  if (!CheckBrowseMode())
    return false;
  const auto it = std::find_if(Rows_.begin(), Rows_.end(), [&](const Row& r) { return r.Id == bookmark.RowId; });
  if (it == Rows_.end())
    return false;
  SetCurrent(static_cast<int>(it - Rows_.begin()));
  return true;
}

int RowSet::AddListener(ChangeListener listener) {
  Listeners_.emplace_back(NextListenerId_, std::move(listener));
  return NextListenerId_++;
}

void RowSet::RemoveListener(int id) {
  std::erase_if(Listeners_, [id](const auto& entry) { return entry.first == id; });
}

// Calls nest: only the one that brings the count to 0 sends the Reset, and a surplus call does
// nothing.
void RowSet::EnableControls() {
  if (Disabled_ > 0 && --Disabled_ == 0)
    Notify({ChangeKind::Reset});
}

// Notices are dropped while disabled, not queued, which is why EnableControls ends with a Reset. A
// listener must not add or remove listeners during its call, as that would disturb this loop.
void RowSet::Notify(Change change) {
  if (Disabled_ > 0)
    return;
  for (const auto& [id, listener] : Listeners_)
    listener(change);
}

} // namespace quorvi::db
