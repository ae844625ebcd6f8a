/*
 * Fills in the colours the caller left invalid, then writes the full set into the area's palette.
 * Defaults for disabled text come from mixing text and background; those for selection and links
 * depend on whether the background is light.
 */
#include "ui/app/AreaColours.h"

#include <QPalette>
#include <QWidget>

namespace quorvi::ui {
namespace {

// Averages each channel, dropping the fraction: black and white give 127 in all three. Alpha is
// not carried over.
QColor Mix(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

bool Light(const QColor& colour) {
  // Lightness runs from 0 to 255, so 128 splits the range in half.
  return colour.lightness() >= 128;
}

} // namespace

void SetAreaColours(QWidget& area, const AreaColours& colours) {
  const QColor disabled = colours.DisabledText.isValid() ? colours.DisabledText : Mix(colours.Text, colours.Background);
  const bool light = Light(colours.Background);
  const QColor highlight =
      colours.Highlight.isValid() ? colours.Highlight : (light ? QColor(0x30, 0x8c, 0xc6) : QColor(0x2a, 0x82, 0xda));
  const QColor highlighted = colours.HighlightedText.isValid() ? colours.HighlightedText : QColor(Qt::white);
  const QColor link =
      colours.Link.isValid() ? colours.Link : (light ? QColor(0x00, 0x4a, 0x99) : QColor(0x8c, 0xc4, 0xff));

  QPalette palette = area.palette();
  // Without a colour group, setColor writes the active, inactive and disabled groups alike.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    palette.setColor(role, colours.Text);
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
    palette.setColor(role, colours.Background);
  palette.setColor(QPalette::PlaceholderText, disabled);
  // Must follow the loop over the text roles above, which would otherwise overwrite the disabled
  // group with the normal text colour.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, highlighted);
  palette.setColor(QPalette::Link, link);
  palette.setColor(QPalette::LinkVisited, link);
  area.setPalette(palette);
  // A plain child widget does not paint its background by default, and its parent's would show
  // through.
  area.setAutoFillBackground(true);
}

} // namespace quorvi::ui
