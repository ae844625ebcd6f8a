#pragma once
// A picture on black, scaled proportionally to fit (enlarged too) and centred, with a
// small margin. A note shows in place of the picture when there is one.
//
// Threading: GUI thread only.
#include <QImage>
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

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage Picture_;
  QString Note_;
};

} // namespace quorvi::ui
