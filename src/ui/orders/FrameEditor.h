#pragma once
// The proof of a print line with the frame the print will cut: the whole photo, the part
// outside the print dimmed. The frame moves along the side it can slide on by dragging
// it with the mouse or with the arrow keys (Home and End to the ends); for the whole
// photo ("Adatta") the white paper around it is shown instead.
//
// Threading: GUI thread only.
#include "core/orders/PrintFrame.h"
#include "ui/viewer/ScaledPicture.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quorvi::ui {

class TFrameEditor : public QWidget {
  Q_OBJECT
public:
  explicit TFrameEditor(QWidget* parent = nullptr);

  // What to show; nothing while the photo is null.
  void SetFrame(const QImage& photo, orders::PrintSize size, orders::FrameMode mode, double position);
  orders::FrameMode Mode() const { return Mode_; }
  double Position() const { return Position_; }
  // Where the crop stands on the widget, for tests and the drag.
  QRectF CropOnScreen() const;

  QSize sizeHint() const override { return {192, 128}; }

signals:
  // The customer moved the crop and let it go: the new position, 0 to 1.
  void PositionChosen(double position);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // The photo's (or, for the whole photo, the paper's) place on the widget and the
  // scale from the photo's pixels.
  QRectF Scene(double* scale) const;
  bool CanSlide() const;
  void MoveTo(double position, bool chosen);

  QImage Photo_;
  TScaledPicture Shown_; // the photo at the screen's pixels, scaled once, not on every drag
  orders::PrintSize Size_;
  orders::FrameMode Mode_ = orders::FrameMode::Fill;
  double Position_ = orders::kCentredCrop;
  std::optional<QPointF> DragFrom_;
  double DragStart_ = 0;
};

} // namespace quorvi::ui
