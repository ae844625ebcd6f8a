#pragma once
// Pieces the item pages of the order window share: buttons that Tab reaches and screen
// readers name, panels, money in labels, pictures from the price lists and the proof
// packages, and a picture that opens the zoom window when clicked.
//
// Threading: GUI thread only.
#include "core/app/AppContext.h"
#include "ui/viewer/PictureBox.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>

#include <string>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace quorvi::ui {

// A push button with its caption as accessible name; `hint` becomes its tool tip.
QPushButton* MakeButton(const QString& caption, QWidget* parent, const QString& hint = {});
// A framed panel with a title.
QGroupBox* MakePanel(const QString& title, QWidget* parent);
// The row under a page's grid: "Totali:", the total copies and the total amount.
QHBoxLayout* MakeTotalsRow(QLabel* copies, QLabel* amount, QWidget* parent);

// A panel that paints its own background and border. A style sheet would do the same
// but hand everything inside it the system's palette in place of the window's.
class TBoxPanel : public QWidget {
public:
  explicit TBoxPanel(QWidget* parent, QColor fill = Qt::white, QColor border = QColor(180, 186, 198),
                     int borderWidth = 1);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor Fill_, Border_;
  int BorderWidth_;
};

// The list's preview of an item; null when the list has none or the bounded JPEG reader
// refuses it.
QImage ListPicture(const app::Path& listPath, const std::string& code);
// The full picture of a proof from its service's proof package; null when not fetched or
// not readable.
QImage ProofPictureOf(const app::AppContext& context, const std::string& proofKey);

// Small pictures of proofs for the photo lists, read once per key.
class TProofIcons {
public:
  explicit TProofIcons(const app::AppContext& context) : Context_(context) {}
  QIcon Icon(const std::string& proofKey);

private:
  const app::AppContext& Context_;
  QHash<QString, QIcon> Icons_;
};

// A picture on black that opens the zoom window on itself when clicked.
class TZoomPicture : public TPictureBox {
  Q_OBJECT
public:
  explicit TZoomPicture(QWidget* parent = nullptr);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace quorvi::ui
