#pragma once
// The program's image lists: small icons of our own, drawn from SVG in the resources at
// the list's size. Indices are the ones the windows ask for; an index without an icon
// gives a null pixmap and draws nothing.
//
// Threading: GUI thread only (pixmaps).
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>

class QPainter;

namespace quorvi::ui {

class TImageList {
public:
  TImageList(int size, QMap<int, QString> files);

  int Size() const { return Size_; }
  bool Has(int index) const { return Files_.contains(index); }
  // Rendered once per index and device pixel ratio, then reused.
  QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0) const;
  // For buttons: drawn from the vector source at whatever size the button asks.
  QIcon Icon(int index) const;
  // Draws the icon centred in the rectangle.
  void DrawCentred(QPainter& painter, const QRect& rect, int index) const;

private:
  int Size_;
  QMap<int, QString> Files_;
  mutable QMap<QPair<int, qreal>, QPixmap> Rendered_;
};

// The message box's 32-pixel list: 0 information, 1 question, 2 error, 3 identity
// deletion, 4 attention.
const TImageList& MsgBoxIcons();
// The resource module's lists.
const TImageList& Image_8(); // 0 print, 1 photo book, 2 photo list, 3 special product
const TImageList& img_16();  // 6 sent (also: ready), 16 not ready, 32 unchecked, 33 checked
const TImageList& img_32();  // 4 open order, 7 closed order, 9 order

// The main window's 32-pixel toolbar and button icons.
enum TToolbarIcon {
  tiGrid,
  tiPhoto,
  tiLarge,
  tiMedium,
  tiSmall,
  tiService,
  tiHistory,
  tiIdentity,
  tiPayment,
  tiOrderNew,
  tiOrderEdit,
  tiExit,
  tiHelp,
  tiInfo,
  tiNext,
  tiPrior,
  tiFavourite,
  tiSearch,
  tiDownload
};
const TImageList& ToolbarIcons();

// The program's own icon, for its windows.
QIcon ProgramIcon();

} // namespace quorvi::ui
