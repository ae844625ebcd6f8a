#pragma once
// Small steps shared by the item editors.
#include "core/db/DataSet.h"

#include <string>

namespace quorvi::orders {

// Puts the current row in edit mode (unless it is) and moves NUMEROCOPIE one step
// within [low, high]. With `postWhenChanged` an unchanged value cancels the edit and a
// changed one is posted; otherwise the row stays in edit. False when nothing changed.
bool StepCopies(db::DataSet& rows, int delta, int low, int high, bool postWhenChanged);

// True when one of the data set's rows (the order's rows of that kind, kept current by
// the editors) holds `value` in `column`.
bool OrderHas(db::DataSet& rows, const char* column, const std::string& value);

// The first `limit` characters of a UTF-8 text.
std::string CutCharacters(const std::string& text, size_t limit);

} // namespace quorvi::orders
