/*
 * Shows one proof image of a package and moves between proofs by arrow key or photo number. Reload
 * brings in the proof list, either read at once or left in Prefetch_ until Loaded() collects it,
 * so code that needs the list goes through Loaded(). Step and GotoNumero follow the same path: set
 * Busy_, move the index, emit OnSelectItem if it moved, then let ShowCurrent turn the stored
 * pixels into Picture_ for paintEvent to scale. Errors in reading a list or an image end in
 * ShowProblem, which leaves a null picture and a note.
 */
#include "ui/viewer/ProvinoControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cmath>
#include <exception>
#include <filesystem>
#include <utility>

namespace quorvi::ui {

namespace {
// Free functions have no tr(), so the translation context is named by hand; DamagedPackage uses
// the same one.
QString UnreadableProof() {
  return QCoreApplication::translate("ProvinoControl", "Impossibile leggere l'immagine della foto.");
}
QString DamagedPackage() {
  return QCoreApplication::translate("ProvinoControl", "Il file dei provini del servizio è danneggiato.");
}
} // namespace

// The smaller ratio sets the scale: that side fills the box and the other is rounded to the
// nearest pixel. A 600 x 400 picture in a 256 x 136 box has ratios 0.427 and 0.34, so the size
// becomes 204 x 136 and At becomes (26, 2). Both picture sides are divisors and must be above
// zero, which paintEvent checks through the width.
TProvinoFit FitProvino(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  const double rW = static_cast<double>(boxWidth) / pictureWidth;
  const double rH = static_cast<double>(boxHeight) / pictureHeight;
  TProvinoFit fit;
  if (rW > rH)
    fit.Size = QSize(static_cast<int>(std::floor(pictureWidth * rH + 0.5)), boxHeight);
  else
    fit.Size = QSize(boxWidth, static_cast<int>(std::floor(pictureHeight * rW + 0.5)));
  const int x = fit.Size.width() < boxWidth ? (boxWidth - fit.Size.width()) / 2 : 2;
  const int y = fit.Size.height() < boxHeight ? (boxHeight - fit.Size.height()) / 2 : 2;
  fit.At = QPoint(std::max(2, x), std::max(2, y));
  return fit;
}

TProvinoControl::TProvinoControl(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(53, 53, 53));
  setPalette(colours);
  setFocusPolicy(Qt::StrongFocus);
  resize(260, 140);
}

void TProvinoControl::SetProviniFile(const QString& value) {
  ProviniFile_ = value.isEmpty() ? QStringLiteral("none") : value;
  if (ProviniFile_ != "none" && std::filesystem::is_regular_file(ProviniFile_.toStdString()))
    Reload();
  update();
}

void TProvinoControl::Clear() {
  ProviniFile_ = QStringLiteral("none");
  // Left set, it would make Loaded() replace the empty manager with the list held in Prefetch_.
  PrefetchPending_ = false;
  Manager_ = viewer::TProviniManager{};
  Picture_ = QImage();
  update();
}

void TProvinoControl::Reload() {
  const std::filesystem::path path = ProviniFile_.toStdString();
  PrefetchPending_ = false;
  if (!std::filesystem::is_regular_file(path)) {
    Manager_.Clear();
    update();
    return;
  }
  Note_.clear();
  // A list still being read ahead is taken when it is first needed, so opening a service
  // does not wait for it.
  if (Prefetch_.valid() && PrefetchPath_ == path) {
    PrefetchPending_ = true;
    return;
  }
  Install([&] { return LoadManager(path); });
}

// The load runs inside the try, so an error raised on the reading thread and rethrown by the
// future's get() ends like one from a direct read: an empty list and the damaged note.
template <typename Load> void TProvinoControl::Install(Load load) {
  try {
    Manager_ = load();
  } catch (const std::exception& error) {
    Manager_.Clear();
    ShowProblem(DamagedPackage(), error.what());
    return;
  }
  Manager_.Sort();
  update();
}

viewer::TProviniManager& TProvinoControl::Loaded() {
  if (PrefetchPending_) {
    // The flag drops first and the future is exchanged for an empty one, because get() may be
    // called once per result.
    PrefetchPending_ = false;
    Install([this] { return std::exchange(Prefetch_, {}).get(); });
  }
  return Manager_;
}

void TProvinoControl::PrefetchProviniFile(const QString& value) {
  if (Prefetch_.valid())
    Prefetch_.wait();
  PrefetchPending_ = false;
  PrefetchPath_ = value.toStdString();
  if (!std::filesystem::is_regular_file(PrefetchPath_))
    return; // opening would create it
  try {
    // The thread works on its own manager and a copy of the path, so it touches no member of the
    // control.
    Prefetch_ = std::async(std::launch::async, [path = PrefetchPath_] {
      viewer::TProviniManager manager;
      manager.LoadFromFile(path);
      manager.Sort();
      return manager;
    });
  } catch (const std::system_error& error) {
    qWarning("Elenco provini letto senza anticipo: %s", error.what());
  }
}

// Moving the future out leaves Prefetch_ empty even if the read failed. A list for another package
// is waited for and dropped; wait() does not rethrow, so its errors are not blamed on this
// package.
viewer::TProviniManager TProvinoControl::LoadManager(const std::filesystem::path& path) {
  if (Prefetch_.valid()) {
    std::future<viewer::TProviniManager> prefetched = std::move(Prefetch_);
    if (PrefetchPath_ == path)
      return prefetched.get();
    prefetched.wait();
  }
  viewer::TProviniManager manager;
  manager.LoadFromFile(path);
  return manager;
}

// The picture has to go, since paintEvent writes the note only when there is no picture to draw.
void TProvinoControl::ShowProblem(const QString& note, const char* detail) {
  qWarning("%s %s", qUtf8Printable(note), detail);
  Picture_ = QImage();
  Note_ = note;
  update();
}

// The owner's fetch and the reading of the stored image: nothing they raise may leave
// the control; a damaged image shows no picture and says so.
template <typename Action> void TProvinoControl::Guarded(Action action) {
  // An exception that got past here would skip the callers' reset of Busy_ and block later moves.
  try {
    action();
  } catch (const std::exception& error) {
    ShowProblem(UnreadableProof(), error.what());
  } catch (...) {
    ShowProblem(UnreadableProof(), "");
  }
}

void TProvinoControl::ShowCurrent() {
  viewer::TRgbImage image;
  if (!Loaded().ShowCurrent(image) || image.Empty())
    return; // a proof without a stored image leaves the previous picture
  Note_.clear();
  const int width = image.Width(), height = image.Height();
  const auto stride = static_cast<qsizetype>(image.Stride());
  // The buffer now belongs to the QImage, which calls FreePixels when its last shared copy goes.
  // The stride is passed because QImage would otherwise assume rows aligned to 4 bytes.
  uint8_t* pixels = image.Release();
  Picture_ = QImage(pixels, width, height, stride, QImage::Format_RGB888, viewer::TRgbImage::FreePixels, pixels);
}

void TProvinoControl::Step(int delta) {
  if (Busy_ || Loaded().CurrentIndex() == -1)
    return;
  Busy_ = true;
  const int before = Loaded().CurrentIndex();
  Loaded().SetCurrentIndex(before + delta);
  Guarded([&] {
    if (Loaded().CurrentIndex() != before)
      emit OnSelectItem(Loaded().Current());
    ShowCurrent();
  });
  update();
  Busy_ = false;
  // Runs from the event loop, after the current event, so focus comes back even if the owner's
  // handler moved it.
  QTimer::singleShot(0, this, [this] { setFocus(); });
}

void TProvinoControl::Next() {
  Step(+1);
}

void TProvinoControl::Prior() {
  Step(-1);
}

// The result tells whether the number was found, not whether its image could be read: a failure
// caught by Guarded still returns true.
bool TProvinoControl::GotoNumero(const QString& number) {
  if (Busy_)
    return false;
  Busy_ = true;
  const int index = Loaded().IndexOfNumero(number.toStdString());
  const int before = Loaded().CurrentIndex();
  Loaded().SetCurrentIndex(index);
  Guarded([&] {
    if (Loaded().CurrentIndex() != before)
      emit OnSelectItem(Loaded().Current());
    ShowCurrent();
  });
  update();
  Busy_ = false;
  return index >= 0;
}

void TProvinoControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(hasFocus() ? QColor(196, 202, 208) : QColor(93, 108, 122));
  // A one-pixel pen reaches one pixel beyond the rectangle's width and height, hence the shrink.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  if (Picture_.width() > 0 && inner.width() > 0 && inner.height() > 0) {
    const TProvinoFit fit = FitProvino(Picture_.width(), Picture_.height(), inner.width(), inner.height());
    painter.drawPixmap(fit.At, Scaled_.At(Picture_, fit.Size, devicePixelRatioF()));
  } else if (!Note_.isEmpty()) {
    painter.setPen(QColor(220, 220, 220));
    painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, Note_);
  }
}

void TProvinoControl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Right: Next(); break;
  case Qt::Key_Left: Prior(); break;
  // The base class ignores the key, so it travels on to the parent after the signal.
  case Qt::Key_Escape:
    emit CancelRequested();
    QWidget::keyPressEvent(event);
    break;
  default: QWidget::keyPressEvent(event);
  }
}

void TProvinoControl::keyReleaseEvent(QKeyEvent* event) {
  setFocus();
  QWidget::keyReleaseEvent(event);
}

void TProvinoControl::mousePressEvent(QMouseEvent* event) {
  setFocus();
  QWidget::mousePressEvent(event);
}

void TProvinoControl::mouseDoubleClickEvent(QMouseEvent*) {
  emit OnDblClick();
}

} // namespace quorvi::ui
