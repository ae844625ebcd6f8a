#pragma once
// How the preview lays a photo book out: the cover on its own, then the book's photos in
// their order spread over the model's pages. With n photos on P pages every page holds
// n / P photos and the first n % P pages one more, so pages differ by one photo at most
// and only a book with fewer photos than pages has empty pages, at its end. Every page
// has the same grid, sized for the fullest page.
#include <vector>

namespace quorvi::orders {

// Pages beyond this are not laid out: the count comes from the studio's price list.
inline constexpr int kMaxBookPages = 1000;

struct BookPage {
  int First = 0; // index of the page's first photo in the book's order
  int Count = 0;
};

struct PageGrid {
  int Columns = 1;
  int Rows = 1;
};

// The pages of a book of `photos` photos and `pages` pages; a count below 1 is taken as
// one page, one above kMaxBookPages as that many.
std::vector<BookPage> SpreadOverPages(int photos, int pages);
// The grid that holds `cells` photos: about square, wider than tall when it cannot be.
PageGrid GridFor(int cells);
// The new order of `count` items when the one at `from` is dropped on the place `to`:
// the items between move up or down by one. Empty when either index is outside.
std::vector<int> MovedOrder(int count, int from, int to);

} // namespace quorvi::orders
