#pragma once
// A picture on black, scaled proportionally to fit (enlarged too) and centred, with a
// small margin. A note shows in place of the picture when there is one.
//
// Threading: GUI thread only.
#include "ui/viewer/ScaledPicture.h"
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace quorvi::ui {

class TPictureBox : public QWidget {
  Q_OBJECT
public:
  static constexpr int kMargin = 4;

  explicit TPictureBox(QWidget* parent = nullptr);

  const QImage& Picture() const { return Picture_; }
  void SetPicture(const QImage& picture);
  void Clear() { SetPicture({}); }
  const QString& Note() const { return Note_; }
  void SetNote(const QString& note);
  // Where the picture is drawn, empty without one.
  QRect PictureRect() const;
  // `+` enlarges the picture around its centre a step at a time, `-` takes it back down to
  // fitting the box.
  double Zoom() const { return Zoom_; }
  void ZoomIn();
  void ZoomOut();
  static constexpr double kZoomStep = 1.25;
  static constexpr double kMaxZoom = 4.0;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage Picture_;
  TScaledPicture Scaled_;
  double Zoom_ = 1.0;
  QString Note_;
};

} // namespace quorvi::ui
