/*
 * Turns the thumbnail size, layout style and client size into cell positions and a content size,
 * in three steps: choose the orientation, fix the cell size, place the cells. The order matters,
 * as an auto-size style derives its cell from the client area and the positions are multiples of
 * that cell. The keyboard step and the caption shortening are separate helpers; nothing here keeps
 * state between calls.
 */
#include "ui/viewer/ThumbLayout.h"

#include <algorithm>
#include <cmath>

namespace quorvi::ui {

TArrangement ArrangeThumbs(const TThumbMetrics& m, TLayoutStyle style, TOrientation previous, int clientWidth,
                           int clientHeight, int count) {
  TArrangement a;
  const int f = m.Frame, d = m.Distance;
  a.Orientation = previous;
  switch (style) {
  case TLayoutStyle::LsHorizFixed: a.Orientation = TOrientation::Row; break;
  case TLayoutStyle::LsVertFixed: a.Orientation = TOrientation::Column; break;
  case TLayoutStyle::LsGrid: a.Orientation = TOrientation::Grid; break;
  case TLayoutStyle::LsAuto:
  case TLayoutStyle::LsAutoSize:
    a.Orientation = clientWidth > clientHeight ? TOrientation::Row : TOrientation::Column;
    // Two framed thumbnails must fit strictly, both ways. With the default metrics the limit is 2
    // * 256 + 4 * 6 = 536, so a client of 537 x 537 becomes a grid and one of 536 x 900 a column.
    if (2 * m.ThumbWidth + 4 * f < clientWidth && 2 * m.ThumbHeight + 4 * f < clientHeight)
      a.Orientation = TOrientation::Grid;
    break;
  default: break;
  }

  a.CellWidth = m.ThumbWidth;
  a.CellHeight = m.ThumbHeight;
  // Plain auto size gives way to a fixed-size grid; the other two always fit their line.
  if (style == TLayoutStyle::LsHorizAutoSize || style == TLayoutStyle::LsVertAutoSize ||
      (style == TLayoutStyle::LsAutoSize && a.Orientation != TOrientation::Grid)) {
    const bool row = style == TLayoutStyle::LsHorizAutoSize ||
                     (style == TLayoutStyle::LsAutoSize && a.Orientation == TOrientation::Row);
    // A control too small for any picture still gets one-pixel cells.
    if (row) {
      // The height leads in a row and the width follows in proportion: a client 300 high with the
      // default metrics gives 300 - 12 - 20 - 20 = 248, and a cell of 248 x 248.
      a.CellHeight = std::max(1, clientHeight - 2 * f - 2 * m.Top - 20);
      a.CellWidth = std::max(
          1, static_cast<int>(std::nearbyint(static_cast<double>(a.CellHeight) / m.ThumbHeight * m.ThumbWidth)));
      a.Orientation = TOrientation::Row;
    } else if (style != TLayoutStyle::LsHorizAutoSize) {
      a.CellWidth = std::max(1, clientWidth - 2 * f - 2 * m.Left - 20);
      a.CellHeight = std::max(
          1, static_cast<int>(std::nearbyint(static_cast<double>(a.CellWidth) / m.ThumbWidth * m.ThumbHeight)));
      a.Orientation = TOrientation::Column;
    }
  }

  const int w = a.CellWidth, h = a.CellHeight;
  a.Cells.resize(static_cast<size_t>(std::max(0, count)));
  switch (a.Orientation) {
  case TOrientation::Row:
    // A position is the corner of the picture inside its frame. With the default metrics the pitch
    // is 256 + 10 + 12 = 278, so the cells start at 16, 294, 572.
    for (int i = 0; i < count; ++i)
      a.Cells[i] = {i * (w + d + 2 * f) + m.Left + f, m.Top + f};
    a.ContentWidth = count * (w + d + 2 * f) + m.Left;
    a.ContentHeight = 2 * f + h + m.Top;
    break;
  case TOrientation::Column:
    for (int i = 0; i < count; ++i)
      a.Cells[i] = {m.Left + f, i * (h + d + 2 * f) + m.Top + f};
    a.ContentHeight = count * (h + d + 2 * f) + m.Top;
    a.ContentWidth = 2 * f + w + m.Left;
    break;
  case TOrientation::Grid: {
    // A grid narrower than one cell still has one column.
    a.Columns = std::max(1, clientWidth / (w + d + 2 * f));
    int k = 0, y = 0;
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        if (i % a.Columns != 0)
          ++k;
        else {
          y += h + d + 2 * f + 20;
          k = 0;
        }
      }
      a.Cells[i] = {k * (w + d + 2 * f) + m.Left + f, y + m.Top + f};
    }
    a.ContentHeight = (count / a.Columns + 1) * (2 * f + h + d + 20) + m.Top;
    a.ContentWidth = clientWidth;
    break;
  }
  }
  return a;
}

int StepThumbIndex(TThumbKey key, TOrientation orientation, int active, int columns) {
  // Only a grid has rows to jump over; in a row or a column Up and Down move by one, like Left and
  // Right.
  const int vertical = orientation == TOrientation::Grid ? columns : 1;
  switch (key) {
  case TThumbKey::Left: return active - 1;
  case TThumbKey::Right: return active + 1;
  case TThumbKey::Up: return active - vertical;
  case TThumbKey::Down: return active + vertical;
  }
  return active;
}

std::u16string ShortenCaption(const std::u16string& text, int maxWidth,
                              const std::function<int(const std::u16string&)>& widthOf) {
  const int width = widthOf(text);
  if (width <= maxWidth)
    return text;
  const int length = static_cast<int>(text.size());
  // The product is taken in 64 bits so that a long text cannot overflow it. Twenty characters
  // measuring 200 for a maxWidth of 100 give 10 - 1 = 9 and half = 4: the first 4 and the last 5
  // remain.
  const int half = std::max(0, static_cast<int>(static_cast<long long>(length) * maxWidth / width) - 1) / 2;
  return text.substr(0, static_cast<size_t>(half)) + u".." +
         text.substr(static_cast<size_t>(std::max(0, length - half - 1)));
}

} // namespace quorvi::ui
