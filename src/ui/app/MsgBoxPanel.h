#pragma once
// The message area of the message box: the icon at the top left and the word-wrapped
// text beside it, laid out exactly as the box measures it.
//
// Threading: GUI thread only.
#include <QWidget>

namespace quorvi::ui {

class TMsgBoxPanel : public QWidget {
  Q_OBJECT
public:
  static constexpr int kIconLeft = 10, kIconTop = 15, kIconSize = 32;
  static constexpr int kTextLeft = kIconLeft + kIconSize + 15, kTextTop = 15, kTextRight = 10, kTextBottom = 10;
  static constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

  explicit TMsgBoxPanel(QWidget* parent = nullptr);

  void SetIcon(int index);
  void SetText(const QString& text);
  const QString& Text() const { return Text_; }
  // The height of text word-wrapped within width; an empty text measures as "A".
  int MeasureText(const QString& text, int width) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int Icon_ = 0;
  QString Text_;
};

} // namespace quorvi::ui
