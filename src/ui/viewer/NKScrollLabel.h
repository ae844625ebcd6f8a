#pragma once
// A one-line ticker: a timer moves the text across the control in steps of Jump pixels
// every Speed milliseconds, in one of six directions.
//
// Threading: GUI thread only.
#include "ui/viewer/TickerMotion.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace quorvi::ui {

enum class TBGFillStyle { bfTextOnly, bfFull };

class TNKScrollLabel : public QWidget {
  Q_OBJECT
public:
  explicit TNKScrollLabel(QWidget* parent = nullptr);

  const QString& Text() const { return Text_; }
  void SetText(const QString& text);
  bool Active() const { return Timer_.isActive(); }
  void SetActive(bool active);
  quint32 Speed() const { return Speed_; }
  void SetSpeed(quint32 milliseconds);
  quint32 Jump() const { return Jump_; }
  void SetJump(quint32 pixels) { Jump_ = pixels; }
  TScrollDirection Direction() const { return Direction_; }
  void SetDirection(TScrollDirection direction) { Direction_ = direction; }
  QColor BackGround() const { return BackGround_; }
  void SetBackGround(const QColor& colour);
  TBGFillStyle FillStyle() const { return FillStyle_; }
  void SetFillStyle(TBGFillStyle style);

  const TTickerState& Position() const { return State_; }
  // One timer step: move, repaint, then OnScroll.
  void Tick();

  QSize sizeHint() const override { return {72, 18}; }

signals:
  // After every step, with the new text position.
  void OnScroll(int textPosX, int textPosY);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString Text_ = QStringLiteral("<<Text here>>");
  quint32 Speed_ = 500;
  quint32 Jump_ = 5;
  TScrollDirection Direction_ = TScrollDirection::sdLeftToRight;
  QColor BackGround_;
  TBGFillStyle FillStyle_ = TBGFillStyle::bfTextOnly;
  TTickerState State_;
  QTimer Timer_;
};

} // namespace quorvi::ui
