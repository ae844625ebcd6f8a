#pragma once
// The main window's own title bar: exit button, the identity's title, the service's
// ticker, help and information. Double-click maximises or restores the window; pressing
// the mouse drags it, as on every title strip.
//
// Threading: GUI thread only.
#include "ui/app/TitleStrip.h"

class QLabel;
class QToolButton;

namespace quorvi::ui {

class TNKScrollLabel;

class TMainTitleBar : public TTitleStrip {
  Q_OBJECT
public:
  static constexpr int kHeight = 31;
  static constexpr int kTickerRightGap = 140;

  explicit TMainTitleBar(QWidget* parent = nullptr);

  QToolButton* ExitButton() const { return ExitButton_; }
  QLabel* TitleLabel() const { return Title_; }
  TNKScrollLabel* Ticker() const { return Scrollb_; }
  QToolButton* HelpButton() const { return btnAiuto_; }
  QToolButton* InfoButton() const { return btnInfo_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void PlaceTicker();

  QToolButton* ExitButton_;
  QLabel* Title_;
  TNKScrollLabel* Scrollb_;
  QToolButton* btnAiuto_;
  QToolButton* btnInfo_;
};

} // namespace quorvi::ui
