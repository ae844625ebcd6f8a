#pragma once
// One picture large: 600 x 600, frameless, black, centred on the screen, the picture
// scaled proportionally and centred with a 4-pixel margin, a close button top right.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <QImage>

class QToolButton;

namespace quorvi::ui {

class TForm_ZoomFoto : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_ZoomFoto(QWidget* parent = nullptr);

  // A null picture shows the note, or "Immagine non disponibile." without one.
  void SetPicture(const QImage& picture, const QString& note = {});
  const QString& Note() const { return Note_; }
  // Where the picture is drawn in the window.
  QRect PictureRect() const;
  QToolButton* CloseButton() const { return CloseButton_; }
  // `+` enlarges the picture around its centre a step at a time (up to 4 times), `-`
  // takes it back down to fitting the window.
  double Zoom() const { return Zoom_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QImage Picture_;
  QString Note_;
  QToolButton* CloseButton_;
  double Zoom_ = 1.0;
};

int ShowZoomFoto(const QImage& picture, QWidget* parent = nullptr, const QString& note = {});

} // namespace quorvi::ui
