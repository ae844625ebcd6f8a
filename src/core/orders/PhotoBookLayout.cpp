/*
 * Pure index arithmetic for the book preview and for reordering photos, with no state and no
 * database access.
 */
#include "core/orders/PhotoBookLayout.h"

#include <algorithm>
#include <numeric>

namespace quorvi::orders {

// Ten photos on four pages give counts 3, 3, 2, 2 starting at 0, 3, 6, 8. An empty page's First
// equals the photo count, so check Count before using it as an index.
std::vector<BookPage> SpreadOverPages(int photos, int pages) {
  photos = std::max(photos, 0);
  pages = std::clamp(pages, 1, kMaxBookPages);
  const int each = photos / pages, more = photos % pages;
  std::vector<BookPage> out(static_cast<size_t>(pages));
  int first = 0;
  for (int page = 0; page < pages; ++page) {
    out[static_cast<size_t>(page)] = {first, each + (page < more ? 1 : 0)};
    first += out[static_cast<size_t>(page)].Count;
  }
  return out;
}

// Five cells need 3 columns and (5 + 2) / 3 = 2 rows.
PageGrid GridFor(int cells) {
  cells = std::max(cells, 1);
  int columns = 1;
  while (columns * columns < cells)
    ++columns;
  return {columns, (cells + columns - 1) / columns};
}

std::vector<int> MovedOrder(int count, int from, int to) {
  if (from < 0 || to < 0 || from >= count || to >= count)
    return {};
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  const auto at = order.begin();
  // Of four items, 0 to 2 gives 1, 2, 0, 3 and 2 to 0 gives 2, 0, 1, 3.
  if (from < to)
    std::rotate(at + from, at + from + 1, at + to + 1);
  else
    std::rotate(at + to, at + from, at + from + 1);
  return order;
}

} // namespace quorvi::orders
