#pragma once
// The white band at the top of the program's dialogs: a bold
// title and, below it, an optional note.
//
// Threading: GUI thread only.
#include <QWidget>

class QLabel;

namespace quorvi::ui {

class TWizardHeader : public QWidget {
  Q_OBJECT
public:
  TWizardHeader(const QString& title, const QString& note, QWidget* parent = nullptr);

  QLabel* Title() const { return Title_; }
  QLabel* Note() const { return Note_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QLabel* Title_;
  QLabel* Note_;
};

} // namespace quorvi::ui
