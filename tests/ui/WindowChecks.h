#pragma once
// What every window must pass on any desktop: each control a screen reader can act on
// has a name, each caption reads on its background (WCAG's 4.5:1, from the grabbed
// pixels), and no label, button or column header is cut by its own size or its parent's.
// The scopes set a dark or light system palette and a larger system font for a test.
#include "Screenshot.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace quorvi::test {

// WCAG's contrast ratio of two colours (1 to 21).
inline double Contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a caption drawn in `area` of the window's picture: its background is
// the commonest colour there, its text the colour that stands out most from it.
inline double CaptionContrast(const QImage& picture, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ++counts[picture.pixel(x, y)];
  if (counts.empty())
    return 21.0;
  const QColor background(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                          })->first);
  double best = 1.0;
  for (const auto& [colour, count] : counts)
    best = std::max(best, Contrast(QColor(colour), background));
  return best;
}

// Every enabled caption of the window as it is on screen: labels whole, buttons
// without their icon.
inline void ExpectReadableCaptions(QWidget& window, const char* view) {
  const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Logical coordinates, whatever the scale.
  const QImage picture = grabbed.size() == window.size() ? grabbed : grabbed.scaled(window.size());
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible() || !widget->isEnabled())
      continue;
    QString text;
    QRect area = widget->rect();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      auto* tool = qobject_cast<QToolButton*>(widget);
      if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        text.clear();
      if (tool && !button->icon().isNull())
        area.setLeft(area.left() + tool->iconSize().width() + 6);
      // Inside the frame: a style's gradient fill has no single commonest colour, and
      // its one-colour outline would pass for the background.
      if (!tool && !qobject_cast<QCheckBox*>(widget) && !qobject_cast<QRadioButton*>(widget) && area.width() > 12 &&
          area.height() > 12)
        area.adjust(3, 3, -3, -3);
    }
    if (text.trimmed().isEmpty() || area.width() < 4)
      continue;
    area = QRect(widget->mapTo(&window, area.topLeft()), area.size()).intersected(picture.rect());
    EXPECT_GE(CaptionContrast(picture, area), 4.5)
        << view << ": " << widget->objectName().toStdString() << " \"" << text.toStdString() << "\"";
  }
}

// The roles a customer acts on; each needs a name to be told apart.
inline bool Interactive(QAccessible::Role role) {
  switch (role) {
  case QAccessible::Button:
  case QAccessible::CheckBox:
  case QAccessible::RadioButton:
  case QAccessible::ComboBox:
  case QAccessible::EditableText:
  case QAccessible::SpinBox:
  case QAccessible::Table:
  case QAccessible::List:
  case QAccessible::Tree:
  case QAccessible::PageTab:
  case QAccessible::Slider: return true;
  default: return false;
  }
}

inline void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0) {
  if (!node || depth > 40)
    return;
  if (!node->state().invisible && Interactive(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
    const QObject* object = node->object();
    unnamed << (object
                    ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName()
                    : QStringLiteral("?"));
  }
  // Table cells are the rows' data, named by their contents.
  if (node->role() == QAccessible::Table)
    return;
  for (int i = 0; i < node->childCount(); ++i)
    CollectUnnamed(node->child(i), unnamed, depth + 1);
}

// The window is a window or a dialog to assistive technology, and every control in it
// that a customer can act on has a name.
inline void ExpectNamedControls(QWidget& window, const char* view) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
  ASSERT_NE(root, nullptr) << view;
  EXPECT_TRUE(root->role() == QAccessible::Window || root->role() == QAccessible::Dialog) << view;
  EXPECT_FALSE(root->text(QAccessible::Name).trimmed().isEmpty()) << view << ": the window has no name";
  QStringList unnamed;
  CollectUnnamed(root, unnamed);
  EXPECT_TRUE(unnamed.isEmpty()) << view << ": " << unnamed.join(QStringLiteral(", ")).toStdString();
}

// Whether a shown widget is cut: by its own size, against what its text asks for, or by
// a parent it sticks out of. Buttons are measured by their text, not by the style's
// preferred width.
inline QString Clipping(QWidget& widget) {
  QSize wanted;
  if (auto* label = qobject_cast<QLabel*>(&widget)) {
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
      return {};
    wanted = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
  } else if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget)) {
    wanted = widget.sizeHint();
  } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
    auto* tool = qobject_cast<QToolButton*>(&widget);
    if (button->text().trimmed().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
      return {};
    wanted = button->fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, button->text()).size() + QSize(8, 2);
    if (!button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly)) {
      const bool beside = !tool || tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon;
      wanted = beside ? QSize(wanted.width() + button->iconSize().width() + 4,
                              std::max(wanted.height(), button->iconSize().height()))
                      : QSize(std::max(wanted.width(), button->iconSize().width()),
                              wanted.height() + button->iconSize().height());
    }
  } else {
    return {};
  }
  if (wanted.width() > widget.width() || wanted.height() > widget.height())
    return QStringLiteral("wants %1x%2, has %3x%4")
        .arg(wanted.width())
        .arg(wanted.height())
        .arg(widget.width())
        .arg(widget.height());
  QWidget* parent = widget.parentWidget();
  // What sits in a scrolled view is meant to go beyond it.
  const bool scrolled = parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
  if (parent && !widget.isWindow() && !scrolled && !parent->rect().contains(widget.geometry()))
    return QStringLiteral("sticks out of its parent");
  return {};
}

// No caption of the window is cut, and no column header asks for more than its column.
// The visible cells of a table whose text the column's width cuts, as "column: text".
inline QStringList CutCells(const QTableView& table) {
  QStringList cut;
  const QAbstractItemModel* model = table.model();
  const QHeaderView* header = table.horizontalHeader();
  const int grid = table.showGrid() ? 1 : 0;
  for (int row = 0; model && row < model->rowCount() && row < 50; ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      // The last column stretches to the view's end, and only the view's own width bounds it.
      if (table.isColumnHidden(column) || (header->stretchLastSection() && column == header->count() - 1))
        continue;
      const QModelIndex index = model->index(row, column);
      const QString text = index.data().toString();
      if (!text.isEmpty() && table.sizeHintForIndex(index).width() > table.columnWidth(column) - grid)
        cut << model->headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") + text;
    }
  }
  return cut;
}

inline void ExpectTextsFit(QWidget& window, const char* view) {
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible())
      continue;
    if (auto* table = qobject_cast<QTableView*>(widget)) {
      const QStringList cut = CutCells(*table);
      EXPECT_TRUE(cut.isEmpty()) << view << ": cells of " << table->objectName().toStdString()
                                 << " cut: " << cut.join(QStringLiteral(", ")).toStdString();
    }
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
      if (header->orientation() != Qt::Horizontal)
        continue;
      for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
          continue;
        const QString caption = header->model()->headerData(section, Qt::Horizontal).toString();
        if (caption.isEmpty())
          continue;
        EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section))
            << view << ": column \"" << caption.toStdString() << "\" of "
            << widget->parent()->objectName().toStdString();
      }
      continue;
    }
    const QString cut = Clipping(*widget);
    EXPECT_TRUE(cut.isEmpty()) << view << ": " << widget->metaObject()->className() << " "
                               << widget->objectName().toStdString() << " " << cut.toStdString();
  }
}

// All three checks of a shown window, once its pending layout has run.
inline void ExpectUsableByEveryone(QWidget& window, const char* view) {
  QApplication::processEvents();
  ExpectNamedControls(window, view);
  ExpectReadableCaptions(window, view);
  ExpectTextsFit(window, view);
}

// The same, and a picture of the dark and the large-font desktop to look at.
inline void ExpectUsableByEveryone(QWidget& window, const char* view, const QString& picture) {
  ExpectUsableByEveryone(window, view);
  const std::string shown = view;
  if (shown == "dark")
    SaveScreenshot(window, "access-" + picture + "-dark");
  if (shown == "light, font 1.5x")
    SaveScreenshot(window, "access-" + picture + "-font15");
}

// A dark system palette, as a dark desktop theme gives it.
inline QPalette DarkPalette() {
  QPalette dark;
  const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee), off(0x80, 0x80, 0x80);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::BrightText, Qt::red);
  dark.setColor(QPalette::ToolTipBase, base);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::PlaceholderText, off);
  dark.setColor(QPalette::Light, window.lighter(150));
  dark.setColor(QPalette::Midlight, window.lighter(125));
  dark.setColor(QPalette::Mid, window.darker(120));
  dark.setColor(QPalette::Dark, window.darker(150));
  dark.setColor(QPalette::Shadow, Qt::black);
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  dark.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xff));
  dark.setColor(QPalette::LinkVisited, QColor(0xb0, 0x90, 0xff));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(QPalette::Disabled, role, off);
  return dark;
}

// The style's own light palette, as a default desktop gives it.
inline QPalette LightPalette() {
  return QApplication::style()->standardPalette();
}

// The system palette is `palette` while this lives.
class PaletteScope {
public:
  explicit PaletteScope(const QPalette& palette) : Previous_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(Previous_); }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;

private:
  QPalette Previous_;
};

// The system font is `factor` times its size while this lives.
class FontScaleScope {
public:
  explicit FontScaleScope(double factor) : Previous_(QApplication::font()) {
    QFont larger = Previous_;
    larger.setPointSizeF(Previous_.pointSizeF() * factor);
    QApplication::setFont(larger);
  }
  ~FontScaleScope() { QApplication::setFont(Previous_); }
  FontScaleScope(const FontScaleScope&) = delete;
  FontScaleScope& operator=(const FontScaleScope&) = delete;

private:
  QFont Previous_;
};

// Runs `check` on a window made by `make` on each desktop a customer may have: light
// and dark, at the default font and at 1.5 times it (a scale of 200 % is a ctest run of
// its own, see quorvi_add_scaled_run).
template <typename Make, typename Check> void OnEveryDesktop(Make make, Check check) {
  for (bool dark : {false, true})
    for (double font : {1.0, 1.5}) {
      PaletteScope palette(dark ? DarkPalette() : LightPalette());
      FontScaleScope scale(font);
      const std::string view = std::string(dark ? "dark" : "light") + (font > 1.0 ? ", font 1.5x" : "");
      check(make(), view.c_str());
    }
}

} // namespace quorvi::test
