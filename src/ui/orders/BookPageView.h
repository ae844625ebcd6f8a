#pragma once
// One page of the photo-book preview, drawn as a sheet of paper: the cover photo alone,
// or a page's photos in a grid, each with its number under it. A photo dragged onto
// another one, or moved with Ctrl+Left / Ctrl+Right after Up / Down chose it, asks for
// the book's order to change; the view itself changes nothing.
//
// Threading: GUI thread only.
#include "core/orders/PhotoBookLayout.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

namespace quorvi::ui {

class TBookPageView : public QWidget {
  Q_OBJECT
public:
  struct Photo {
    QImage Picture; // null when the preview package has none
    QString Caption;
  };

  explicit TBookPageView(QWidget* parent = nullptr);

  // The cover page; a null picture shows `missing` in its place.
  void ShowCover(const QImage& picture, const QString& caption, const QString& missing);
  // A page of the book: its photos on `grid`, the first being photo `first` of the book.
  void ShowPhotos(std::vector<Photo> photos, orders::PageGrid grid, int first);
  // Chooses the page's photo with this index in the book (-1 for none).
  void Select(int bookIndex);
  int Selected() const { return Selected_; }
  const std::vector<Photo>& Photos() const { return Photos_; }

  // Where the page's n-th photo is drawn; empty outside the page's photos.
  QRect CellRect(int n) const;

  QSize sizeHint() const override { return {640, 480}; }
  QSize minimumSizeHint() const override { return {320, 240}; }

signals:
  // The photo with book index `from` was dropped on the place of `to`.
  void PhotoDropped(int from, int to);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QRect PageRect() const;
  int CellAt(QPoint point) const;
  void DrawPhoto(QPainter& painter, const QRect& cell, const Photo& photo, bool dimmed) const;

  std::vector<Photo> Photos_;
  orders::PageGrid Grid_;
  int First_ = 0;
  bool Cover_ = true;
  QString Missing_;
  int Selected_ = -1;
  int Pressed_ = -1; // cell under the press, while the button is down
  int Target_ = -1;  // cell under the pointer while dragging
  bool Dragging_ = false;
  QPoint PressPoint_;
};

} // namespace quorvi::ui
