/*
 * Shared building blocks for the order pages: plain widget factories, a painted box and two
 * sources of pictures. List previews are looked up by item code and proofs by key; an empty code
 * or key gives a null image without touching the disk. TProofIcons scales proofs down and keeps
 * them, while TZoomPicture passes the picture it holds on to the zoom window.
 */
#include "ui/orders/PageParts.h"

#include "core/orders/PriceList.h"
#include "core/viewer/ScaledJpegReader.h"
#include "ui/viewer/ProofPicture.h"
#include "ui/viewer/ZoomFoto.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <exception>

namespace quorvi::ui {

namespace {

// The photo grid sets the same 64 by 48 icon size, so change both together.
constexpr QSize kIconSize(64, 48);

} // namespace

QPushButton* MakeButton(const QString& caption, QWidget* parent, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setAccessibleName(caption);
  button->setFocusPolicy(Qt::StrongFocus);
  // Buttons inside a dialog are auto-default in Qt, so Enter could press one of them while the
  // focus is in another field.
  button->setAutoDefault(false);
  if (!hint.isEmpty())
    button->setToolTip(hint);
  return button;
}

QGroupBox* MakePanel(const QString& title, QWidget* parent) {
  auto* panel = new QGroupBox(title, parent);
  panel->setAccessibleName(title);
  return panel;
}

// The layout comes back without a parent; the caller has to add it to a layout of its own, which
// then owns it.
QHBoxLayout* MakeTotalsRow(QLabel* copies, QLabel* amount, QWidget* parent) {
  auto* totals = new QHBoxLayout;
  totals->addWidget(new QLabel(QCoreApplication::translate("PageParts", "Totali:"), parent));
  totals->addWidget(copies);
  totals->addSpacing(16);
  totals->addWidget(amount);
  totals->addStretch();
  return totals;
}

TBoxPanel::TBoxPanel(QWidget* parent, QColor fill, QColor border, int borderWidth)
    : QWidget(parent), Fill_(fill), Border_(border), BorderWidth_(borderWidth) {}

// The border lies inside the widget: at width 1, a box 100 by 50 gets its bottom strip at y 49 and
// its right strip at x 99. An invalid fill colour leaves the background unpainted.
void TBoxPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (Fill_.isValid())
    painter.fillRect(rect(), Fill_);
  const int w = BorderWidth_;
  painter.fillRect(0, 0, width(), w, Border_);
  painter.fillRect(0, height() - w, width(), w, Border_);
  painter.fillRect(0, 0, w, height(), Border_);
  painter.fillRect(width() - w, 0, w, height(), Border_);
}

QImage ListPicture(const app::Path& listPath, const std::string& code) {
  if (code.empty())
    return {};
  try {
    const auto jpeg = orders::LoadListPreview(listPath, code);
    if (!jpeg)
      return {};
    // The list comes from the server: its pictures go through the same bounded reader as
    // every proof, and one it refuses is only a missing picture.
    return ToQImage(viewer::ScaledJpegReader{}.Decode(*jpeg));
  } catch (const std::exception& error) {
    // A damaged preview ends here as a log line and a null image, so the page's refresh carries
    // on.
    qWarning("Anteprima %s non leggibile: %s", code.c_str(), error.what());
    return {};
  }
}

QImage ProofPictureOf(const app::AppContext& context, const std::string& proofKey) {
  if (proofKey.empty())
    return {};
  return LoadProofPicture(context.ProofsFolder, proofKey).Picture;
}

// An empty icon is stored too, so a key without a picture is not read again at each repaint. The
// aspect ratio is kept: a picture of 600 by 600 becomes 48 by 48.
QIcon TProofIcons::Icon(const std::string& proofKey) {
  const QString key = QString::fromStdString(proofKey);
  auto found = Icons_.find(key);
  if (found != Icons_.end())
    return *found;
  const QImage picture = ProofPictureOf(Context_, proofKey);
  QIcon icon;
  if (!picture.isNull())
    icon = QIcon(QPixmap::fromImage(picture.scaled(kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  Icons_.insert(key, icon);
  return icon;
}

TZoomPicture::TZoomPicture(QWidget* parent) : TPictureBox(parent) {
  setCursor(Qt::PointingHandCursor);
}

void TZoomPicture::mouseReleaseEvent(QMouseEvent* event) {
  TPictureBox::mouseReleaseEvent(event);
  // Without a picture a click does nothing, so an empty box never opens an empty zoom window.
  if (event->button() == Qt::LeftButton && !Picture().isNull())
    ShowZoomFoto(Picture(), this);
}

} // namespace quorvi::ui
