#pragma once
// The arithmetic of the thumbnail grid: where every cell goes in a row, a column or a
// grid, the content size, the keyboard's index steps and caption shortening.
//
// Threading: plain values and pure functions.
#include <functional>
#include <string>
#include <vector>

namespace quorvi::ui {

enum class TLayoutStyle { LsAuto, LsAutoSize, LsHorizFixed, LsVertFixed, LsHorizAutoSize, LsVertAutoSize, LsGrid };
enum class TOrientation { Row = 0, Column = 1, Grid = 2 };

inline constexpr int kCaptionBand = 20;

struct TThumbMetrics {
  int ThumbWidth = 256;
  int ThumbHeight = 256;
  int Distance = 10;
  int Frame = 6; // the picture frame around each thumbnail
  int Left = 10;
  int Top = 10;
};

struct TCellPos {
  int Left = 0;
  int Top = 0;
};

struct TArrangement {
  TOrientation Orientation = TOrientation::Grid;
  int CellWidth = 0; // the effective thumbnail size
  int CellHeight = 0;
  int Columns = 1;
  std::vector<TCellPos> Cells;
  int ContentWidth = 0;
  int ContentHeight = 0;
};

// Lays out count cells in a client area. previous is the orientation in effect before,
// kept by the auto-size styles until they decide.
TArrangement ArrangeThumbs(const TThumbMetrics& m, TLayoutStyle style, TOrientation previous, int clientWidth,
                           int clientHeight, int count);

// The size of a frame bitmap for a cell.
inline int FrameBitmapWidth(const TThumbMetrics& m, int cellWidth) {
  return cellWidth + 2 * m.Frame;
}
inline int FrameBitmapHeight(const TThumbMetrics& m, int cellHeight) {
  return cellHeight + 2 * m.Frame + kCaptionBand;
}

enum class TThumbKey { Left, Right, Up, Down };
// The index an arrow key leads to; an index outside 0 .. count - 1 means no move.
int StepThumbIndex(TThumbKey key, TOrientation orientation, int active, int columns);

// Shortens text to maxWidth by cutting its middle to "..": the first k div 2 and the last
// k div 2 + 1 characters, k = length * maxWidth div width - 1.
std::u16string ShortenCaption(const std::u16string& text, int maxWidth,
                              const std::function<int(const std::u16string&)>& widthOf);

} // namespace quorvi::ui
