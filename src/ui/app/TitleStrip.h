#pragma once
// The title strip of the program's frameless windows: white bold text on a dark
// gradient; pressing the mouse on it drags its window.
//
// Threading: GUI thread only.
#include <QPoint>
#include <QWidget>

namespace quorvi::ui {

class TTitleStrip : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 24;
  static constexpr int kTextLeft = 6;

  explicit TTitleStrip(QWidget* parent = nullptr);

  QString Text() const { return Text_; }
  void SetText(const QString& text);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QString Text_;
  bool Dragging_ = false;
  QPoint GrabOffset_; // from the window's top left to the grabbing point, global
};

} // namespace quorvi::ui
