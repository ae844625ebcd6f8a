#pragma once
// Where the program chooses the colours of an area (a band, a bar, a panel), it chooses
// all of them: text, background, disabled text, selection and links. A system palette
// then cannot mix its own colours in and make a text unreadable; what the program leaves
// alone follows the system whole.
//
// Threading: GUI thread only.
#include <QColor>

class QWidget;

namespace quorvi::ui {

struct AreaColours {
  QColor Text;
  QColor Background;
  // Left invalid, each follows from the two above.
  QColor DisabledText = {};
  QColor Highlight = {};
  QColor HighlightedText = {};
  QColor Link = {};
};

// Sets the colours of `area` and of every child that takes its parent's palette, and
// lets the area paint its own background.
void SetAreaColours(QWidget& area, const AreaColours& colours);

} // namespace quorvi::ui
