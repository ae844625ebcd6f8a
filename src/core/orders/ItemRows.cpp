/*
 * Helpers for item rows: stepping the copies, searching a column, and cutting text by characters
 * rather than bytes.
 */
#include "core/orders/ItemRows.h"

#include "core/db/OrderColumns.h"

#include <algorithm>

namespace quorvi::orders {

bool StepCopies(db::DataSet& rows, int delta, int low, int high, bool postWhenChanged) {
  if (!rows.Active() || rows.IsEmpty() || !rows.Edit())
    return false;
  const int64_t copies = rows.Get(db::col::kNumeroCopie).AsInteger();
  const bool canMove = delta < 0 ? copies > low : copies < high;
  if (!canMove) {
    if (postWhenChanged)
      rows.Cancel();
    return false;
  }
  // The clamp also pulls in a count that starts outside the range: with 1 to 99, 150 copies and a
  // step of -1 give 99, not 149.
  rows.Set(db::col::kNumeroCopie, std::clamp<int64_t>(copies + delta, low, high));
  if (postWhenChanged)
    rows.Post();
  return true;
}

bool OrderHas(db::DataSet& rows, const char* column, const std::string& value) {
  const int index = rows.FieldIndex(column);
  if (index < 0)
    return false;
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (rows.At(row, index).AsString() == value)
      return true;
  return false;
}

std::string CutCharacters(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character. With a limit of 2, "àbc" is cut at byte 3,
    // before "c", and gives "àb".
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && characters++ == limit)
      return text.substr(0, i);
  }
  return text;
}

} // namespace quorvi::orders
