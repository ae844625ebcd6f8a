/*
 * Lays out a title label above a wrapping note and paints the white band behind them, with a grey
 * line along its bottom edge.
 */
#include "ui/app/WizardHeader.h"

#include "ui/app/AreaColours.h"
#include "ui/app/FontFinder.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvi::ui {

TWizardHeader::TWizardHeader(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent), Title_(new QLabel(title, this)), Note_(new QLabel(note, this)) {
  Title_->setObjectName("lblHeaderTitle");
  Title_->setFont(FindFont("Tahoma,Arial,Liberation Sans", 14, true));
  Note_->setObjectName("lblHeaderNote");
  Note_->setWordWrap(true);
  // A hidden label takes no room in the layout, so a header without a note shrinks to its title.
  Note_->setVisible(!note.isEmpty());
  // The band is white on every desktop, and so is what the labels draw on.
  SetAreaColours(*this, {.Text = QColor(0, 0, 0), .Background = QColor(Qt::white)});
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 8, 12, 10);
  column->setSpacing(4);
  column->addWidget(Title_);
  column->addWidget(Note_);
  // Added to the column's own 12 pixels, this indents the note 24 pixels from the left edge.
  Note_->setContentsMargins(12, 0, 0, 0);
}

void TWizardHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace quorvi::ui
