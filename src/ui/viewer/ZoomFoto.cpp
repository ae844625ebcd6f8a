/*
 * Shows one picture in a modal window and lets the keyboard enlarge it. SetPicture stores the
 * picture and resets the zoom, the keys change only the zoom factor, and both ask for a repaint.
 * Painting takes its target from PictureRect, which is computed afresh from the window, the
 * picture and the zoom, so no rectangle has to be kept up to date.
 */
#include "ui/viewer/ZoomFoto.h"

#include "core/viewer/Thumbnail.h"
#include "ui/app/FontFinder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace quorvi::ui {

namespace {
constexpr int kMargin = 4;
constexpr double kZoomStep = 1.25;
constexpr double kMaxZoom = 4.0;
} // namespace

TForm_ZoomFoto::TForm_ZoomFoto(QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), CloseButton_(new QToolButton(this)) {
  setObjectName("TForm_ZoomFoto");
  // Frameless: the title is for assistive technology.
  setWindowTitle(QCoreApplication::translate("ZoomFoto", "Foto ingrandita"));
  setFixedSize(600, 600);
  CloseButton_->setObjectName("btnViewImage1");
  CloseButton_->setText(QString::fromUtf8("✕"));
  CloseButton_->setToolTip(QCoreApplication::translate("ZoomFoto", "Chiudi"));
  CloseButton_->setAccessibleName(CloseButton_->toolTip());
  CloseButton_->setGeometry(width() - 30, 6, 24, 24);
  connect(CloseButton_, &QToolButton::clicked, this, &QDialog::accept);
}

void TForm_ZoomFoto::SetPicture(const QImage& picture, const QString& note) {
  Picture_ = picture;
  Zoom_ = 1.0;
  Note_ = note.isEmpty() ? QCoreApplication::translate("ZoomFoto", "Immagine non disponibile.") : note;
  update();
}

QRect TForm_ZoomFoto::PictureRect() const {
  if (Picture_.isNull())
    return {};
  const QRect box = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const viewer::TFit fit = viewer::FitInBox(Picture_.width(), Picture_.height(), box.width(), box.height());
  const QRect fitted(box.left() + fit.Placement.Left, box.top() + fit.Placement.Top, fit.Width, fit.Height);
  // The zoom scales the fitted size, not the picture's own. A square picture fits the 592-pixel
  // box at 592 and, one step up, measures 740; what lies outside the window is clipped when
  // painting.
  QRect zoomed(0, 0, static_cast<int>(fit.Width * Zoom_), static_cast<int>(fit.Height * Zoom_));
  zoomed.moveCenter(fitted.center());
  return Zoom_ == 1.0 ? fitted : zoomed;
}

void TForm_ZoomFoto::keyPressEvent(QKeyEvent* event) {
  // The equals key counts as plus because on many keyboards they share a key and plus needs Shift.
  const bool in = event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal;
  if (in || event->key() == Qt::Key_Minus) {
    // Six steps up reach about 3.81 and the seventh stops at 4.0. Seven steps down from there
    // would pass below 1.0 and are held at exactly 1.0, the value PictureRect compares with.
    Zoom_ = in ? std::min(kMaxZoom, Zoom_ * kZoomStep) : std::max(1.0, Zoom_ / kZoomStep);
    update();
    return;
  }
  TLocalizedForm::keyPressEvent(event);
}

void TForm_ZoomFoto::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (!Picture_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), Picture_);
  } else {
    // The caller could not read the picture (or has none).
    painter.setPen(QColor(170, 170, 170));
    painter.setFont(FindFont("Tahoma,Arial,Liberation Sans", 13));
    painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, Note_);
  }
  // A thin decorative border around the client area.
  painter.setPen(QColor(93, 108, 122));
  // A one-pixel outline extends one pixel past the rectangle's width and height, so the right and
  // bottom edges are pulled in to stay visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(QColor(40, 46, 54));
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TForm_ZoomFoto::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

int ShowZoomFoto(const QImage& picture, QWidget* parent, const QString& note) {
  TForm_ZoomFoto form(parent);
  form.SetPicture(picture, note);
  return form.exec();
}

} // namespace quorvi::ui
