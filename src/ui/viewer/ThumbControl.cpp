/*
 * Draws the thumbnails of a preview package in framed, captioned cells and lets the user pick one
 * by mouse or key. Rescan opens the package and fills Manager_; Arrange then gives each item a
 * cell in content coordinates, and painting subtracts the scroll positions. A full repaint asks
 * the manager to load what is in view, and the manager calls LoadItem, which decodes an image for
 * the effective cell size and PixelRatio_. A change of cell size therefore frees the loaded
 * bitmaps, and loads must have ended before the package or the control goes.
 */
#include "ui/viewer/ThumbControl.h"

#include "core/viewer/ScaledJpegReader.h"
#include "core/viewer/Thumbnail.h"
#include "core/viewer/WorkerPool.h"
#include "ui/app/FontFinder.h"
#include "ui/app/MsgBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <thread>

namespace quorvi::ui {

using viewer::TLoadState;
using viewer::TThreadedImage;

namespace {

QString UnknownCaption() {
  return QCoreApplication::translate("ThumbControl", "Sconosciuto");
}
QString NoService() {
  return QCoreApplication::translate("ThumbControl",
                                     "Nessun servizio aperto.\n\nPer vedere le foto fai doppio clic qui oppure "
                                     "scegli \"Apri servizio\".");
}
QString DamagedPackage() {
  return QCoreApplication::translate("ThumbControl",
                                     "Le anteprime del servizio non si possono leggere: il file è danneggiato.\n\n"
                                     "Scaricare di nuovo il servizio con \"Riscarica\".");
}

struct TFrameColours {
  QColor OuterLight, OuterDark, Middle, InnerLight, InnerDark, Band;
};

const TFrameColours kNormalFrame{{145, 145, 145}, {65, 65, 65},    {105, 105, 105},
                                 {65, 65, 65},    {145, 145, 145}, {65, 65, 65}};
const TFrameColours kActiveFrame{{151, 175, 216}, {57, 93, 150},   {93, 130, 194},
                                 {57, 93, 150},   {151, 175, 216}, {57, 93, 150}};

// Top and left edges in the first colour, bottom and right in the second, one pixel.
void Bevel(QPainter& p, QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // The second colour is drawn last and so takes the top right and bottom left corners. The
  // rectangle shrinks by a pixel on each side, so the next call draws the ring just inside this
  // one.
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  r.adjust(1, 1, -1, -1);
}

// Four rings of one pixel leave an interior 8 pixels smaller each way, filled almost black, with
// the caption band over its lowest rows. A new QPixmap has undefined content; the rings and the
// fill together cover it completely.
QPixmap DrawFrameBitmap(int width, int height, const TFrameColours& c, qreal ratio) {
  // Drawn at the screen's pixels, in the widget's units.
  QPixmap pixmap(QSize(width, height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter p(&pixmap);
  QRect r(0, 0, width, height);
  Bevel(p, r, c.OuterLight, c.OuterDark);
  Bevel(p, r, c.Middle, c.Middle);
  Bevel(p, r, c.Middle, c.Middle);
  Bevel(p, r, c.InnerLight, c.InnerDark);
  p.fillRect(r, QColor(1, 1, 1));
  // QRect::bottom() is the last row itself, hence the + 1: with bottom 95 the band starts at 96 -
  // kCaptionBand and ends on row 95.
  p.fillRect(QRect(r.left(), r.bottom() - kCaptionBand + 1, r.width(), kCaptionBand), c.Band);
  return pixmap;
}

// The QImage borrows the pixels, so it must not outlive the image passed in. PaintItem draws it
// while holding the bitmap; ThumbImage makes a deep copy before returning it.
QImage WrapImage(const viewer::TRgbImage& image) {
  return QImage(image.Data(), image.Width(), image.Height(), static_cast<qsizetype>(image.Stride()),
                QImage::Format_RGB888);
}

// Right and bottom lie one past the last pixel, unlike QRect's own: left 10 and width 5 give 15,
// where QRect::right() gives 14.
viewer::TRect ToRect(const QRect& r) {
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

TThumbControl::TThumbControl(QWidget* parent) : TScrollingControl(parent) {
  resize(260, 140);
  QFont caption = FindFont("Trebuchet MS,Schumacher Clean", 10);
  caption.setPointSize(7);
  setFont(caption);
  setFocusPolicy(Qt::StrongFocus);
  // Kept in a member so that LoadItem does not have to ask the widget; paintEvent refreshes it
  // before it starts loads.
  PixelRatio_ = devicePixelRatioF();
  Manager_.OnLoadURL = [this](TThreadedImage& item) { LoadItem(item); };
  Manager_.SetSynchronousThreadCount(viewer::UsableCores());
  ResetSteps();
  // The home path is a folder, not a regular file, so the Rescan below finds no package and the
  // control starts with the no-service text.
  Directory_ = QDir::homePath();
  Rescan();
}

// Gives a null image for an index outside the list and for an item that has no bitmap at the
// moment. The pixel ratio is set so the picture measures the same in widget units as in its cell.
QImage TThumbControl::ThumbImage(int index) {
  const auto bitmap = index >= 0 && index < Manager_.Count() ? Manager_.Item(index)->Bitmap() : nullptr;
  if (!bitmap)
    return {};
  QImage image = WrapImage(*bitmap).copy();
  image.setDevicePixelRatio(PixelRatio_);
  return image;
}

TThumbControl::~TThumbControl() {
  // Loads call back into LoadItem, which uses Preview_ and the effective sizes, so they have to
  // end before the members are destroyed.
  Manager_.Clear();
}

void TThumbControl::SetDirectory(const QString& value) {
  Directory_ = value.isEmpty() ? QStringLiteral("none") : value;
  if (Directory_ != "none") {
    // There is no test for an unchanged path: setting the same file again reads it again, which
    // picks up a package rewritten in place.
    if (std::filesystem::is_regular_file(Directory_.toStdString())) {
      Rescan();
      viewport()->update();
    }
  } else {
    Preview_.reset();
  }
}

// The order matters: old loads end, the package is replaced, items are added and sorted, and then
// Arrange hands out cells by index. A package that cannot be opened leaves Preview_ null and the
// list empty.
void TThumbControl::Rescan() {
  const std::filesystem::path path = Directory_.toStdString();
  Manager_.Clear(); // waits for loads still reading the old package
  Preview_.reset();
  Damaged_ = false;
  if (Directory_ != "none" && std::filesystem::is_regular_file(path)) {
    try {
      Preview_ = std::make_shared<viewer::TPreviewFile>(path);
    } catch (const std::exception& error) {
      qWarning("Anteprime non leggibili: %s", error.what());
      Damaged_ = true;
    }
  }
  if (Preview_) {
    for (int i = 0; i < Preview_->KeyCount(); ++i)
      Manager_.AddImage(Preview_->KeyAt(i));
    Manager_.Sort();
  }
  Arrange();
  // The message comes last, when the list, the cells and Damaged_ agree, so a repaint while it is
  // open finds a finished state.
  if (Damaged_) {
    viewport()->update();
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = DamagedPackage(),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Height = 150,
            .Width = 400});
  }
}

// Zero, negative and unchanged values are ignored. Loaded bitmaps were made for the old width and
// are freed; the scroll steps follow the width, which is why SetThumbHeight does not reset them.
void TThumbControl::SetThumbWidth(int value) {
  if (value == Metrics_.ThumbWidth || value <= 0)
    return;
  Metrics_.ThumbWidth = value;
  EffWidth_ = value;
  Manager_.FreeAll();
  ResetSteps();
  Arrange();
  viewport()->update();
}

void TThumbControl::SetThumbHeight(int value) {
  if (value == Metrics_.ThumbHeight || value <= 0)
    return;
  Metrics_.ThumbHeight = value;
  EffHeight_ = value;
  Manager_.FreeAll();
  Arrange();
  viewport()->update();
}

// Bitmaps stay, as the distance is not part of their size; ArrangeFor frees them if the cells come
// out different.
void TThumbControl::SetThumbDistance(int value) {
  if (value == Metrics_.Distance)
    return;
  Metrics_.Distance = value;
  Arrange();
  viewport()->update();
}

void TThumbControl::SetLayout(TLayoutStyle value) {
  if (value == Layout_)
    return;
  Layout_ = value;
  Arrange();
  viewport()->update();
}

// One thumb width per line step and four per page step, in both directions: a width of 120 gives
// 120 and 480.
void TThumbControl::ResetSteps() {
  SetSmallStep(Metrics_.ThumbWidth);
  SetLargeStep(4 * Metrics_.ThumbWidth);
}

void TThumbControl::Arrange() {
  // Toggling a bar can bring resizeEvent back here in the middle of a pass. That inner call
  // returns at once, and the loop below notices the new viewport size itself.
  if (Arranging_)
    return;
  Arranging_ = true;
  // Showing or hiding a bar resizes the client area; lay out again for the new size, a
  // bounded number of times so bars that come and go cannot loop.
  for (int pass = 0; pass < 3; ++pass) {
    const QSize client = viewport()->size();
    ArrangeFor(client);
    if (viewport()->size() == client)
      break;
  }
  Arranging_ = false;
}

void TThumbControl::ArrangeFor(const QSize& client) {
  Arrangement_ =
      ArrangeThumbs(Metrics_, Layout_, Arrangement_.Orientation, client.width(), client.height(), Manager_.Count());
  // The arrangement may choose a cell size other than the requested one. The effective size is
  // what LoadItem decodes for, so bitmaps of the old size go.
  if (Arrangement_.CellWidth != EffWidth_ || Arrangement_.CellHeight != EffHeight_) {
    EffWidth_ = Arrangement_.CellWidth;
    EffHeight_ = Arrangement_.CellHeight;
    Manager_.FreeAll();
    viewport()->update();
  }
  DrawFrames();
  // Freeing what left the view keeps one more row or column on either side.
  Manager_.KeepMargin =
      std::max(Arrangement_.CellWidth, Arrangement_.CellHeight) + 2 * Metrics_.Frame + Metrics_.Distance + kCaptionBand;
  // Needs one entry in Cells per item, in the manager's order, so Count() must not change between
  // ArrangeThumbs and this loop.
  for (int i = 0; i < Manager_.Count(); ++i) {
    const TCellPos& cell = Arrangement_.Cells[static_cast<size_t>(i)];
    Manager_.Item(i)->SetCell(cell.Left, cell.Top, Arrangement_.CellWidth, Arrangement_.CellHeight);
  }
  // Content that fits has nothing to scroll, so an offset left from a smaller window is dropped.
  if (client.width() >= Arrangement_.ContentWidth)
    SetHorzPosition(0);
  if (client.height() >= Arrangement_.ContentHeight)
    SetVertPosition(0);
  UpdateScrollBars();
}

void TThumbControl::DrawFrames() {
  const int width = FrameBitmapWidth(Metrics_, Arrangement_.CellWidth);
  const int height = FrameBitmapHeight(Metrics_, Arrangement_.CellHeight);
  const qreal ratio = devicePixelRatioF();
  // Both frames are always drawn together at one size, so testing the normal one is enough. A
  // ratio change alone also redraws them, which keeps them sharp on another screen.
  if (FrameNormal_.deviceIndependentSize() == QSizeF(width, height) && FrameNormal_.devicePixelRatio() == ratio)
    return;
  FrameNormal_ = DrawFrameBitmap(width, height, kNormalFrame, ratio);
  FrameActive_ = DrawFrameBitmap(width, height, kActiveFrame, ratio);
}

void TThumbControl::UpdateScrollBars() {
  const QSize client = viewport()->size();
  // The last sizes are stored before the bars are touched, because showing a bar can resize the
  // viewport and lead back here.
  if (Arrangement_.ContentHeight != LastContentHeight_ || client.height() != LastClientHeight_) {
    LastContentHeight_ = Arrangement_.ContentHeight;
    LastClientHeight_ = client.height();
    SetVertRange(Arrangement_.ContentHeight, client.height());
    SetVertBarShown(Arrangement_.ContentHeight > client.height());
    // Not a no-op: it clamps the old position to the new range, also when the bar is hidden and
    // RefreshBars skips it. With content 1000, position 700 and a client height grown from 300 to
    // 500, the position becomes 500.
    SetVertPosition(VertPosition());
  }
  if (Arrangement_.ContentWidth != LastContentWidth_ || client.width() != LastClientWidth_) {
    LastContentWidth_ = Arrangement_.ContentWidth;
    LastClientWidth_ = client.width();
    SetHorzRange(Arrangement_.ContentWidth, client.width());
    SetHorzBarShown(Arrangement_.ContentWidth > client.width());
    SetHorzPosition(HorzPosition());
  }
}

// Tries the bytes from OnLoadFile first and falls back to the preview package when there is no
// handler, no bytes or an empty decode. It ends in state Loading; PaintItem draws the bitmap only
// once the state is Loaded.
void TThumbControl::LoadItem(TThreadedImage& item) {
  item.SetState(TLoadState::Converting);
  // Made at the screen's pixels (twice the cell at 200 %), placed in the cell's units.
  const double ratio = PixelRatio_;
  const int width = static_cast<int>(std::lround(EffWidth_ * ratio));
  const int height = static_cast<int>(std::lround(EffHeight_ * ratio));
  viewer::TRgbImage decoded;
  if (OnLoadFile)
    if (const auto bytes = OnLoadFile(item.URL()))
      decoded = viewer::ScaledJpegReader{.MinWidth = width, .MinHeight = height, .MinIsBox = true}.Decode(*bytes);
  if (decoded.Empty()) {
    // The local shared_ptr keeps the package open until the read is done, even if Preview_ is
    // reset meanwhile.
    const std::shared_ptr<viewer::TPreviewFile> preview = Preview_;
    if (!preview)
      return;
    decoded = preview->ReadThumbnailSource(item.URL(), width, height);
  }
  viewer::TThumbnail thumbnail = viewer::MakeThumbnail(decoded, width, height);
  // Brings the placement from screen pixels back to widget units, rounding each edge by itself: at
  // ratio 2, edges 15 and 225 become 8 and 113.
  const auto logical = [ratio](int32_t v) { return static_cast<int32_t>(std::lround(v / ratio)); };
  const viewer::TRect& p = thumbnail.Placement;
  // Image and placement are stored before the state moves on, so the new state does not announce
  // an item without them.
  item.SetDecoded(std::move(thumbnail.Image), {logical(p.Left), logical(p.Top), logical(p.Right), logical(p.Bottom)});
  item.SetState(TLoadState::Loading);
}

void TThumbControl::paintEvent(QPaintEvent* event) {
  // The screen the loads made for: a window moved to another screen paints anew.
  PixelRatio_ = devicePixelRatioF();
  QPainter painter(viewport());
  const QRect clip = event->rect();
  painter.fillRect(clip, palette().color(QPalette::Window));
  const QRect content = clip.translated(HorzPosition(), VertPosition());
  // Loads start only on a repaint of the whole viewport, when content is the full visible area; a
  // partial repaint would name just a strip as visible.
  if (clip == viewport()->rect()) {
    // Nothing may be thrown through Qt's event delivery, so a failed load is logged and the
    // painting goes on.
    try {
      Manager_.LoadVisible(ToRect(content));
    } catch (const std::exception& e) {
      qWarning("Anteprima non leggibile: %s", e.what());
    }
  }
  const viewer::TRect view = ToRect(content);
  TThreadedImage* active = Manager_.ActiveItem();
  for (int i = 0; i < Manager_.Count(); ++i) {
    TThreadedImage& item = *Manager_.Item(i);
    const viewer::TRect cell = item.CellRect();
    // The frame and caption band lie around and below the cell.
    const viewer::TRect drawn{cell.Left - Metrics_.Frame, cell.Top - Metrics_.Frame, cell.Right + Metrics_.Frame,
                              cell.Bottom + Metrics_.Frame + kCaptionBand};
    if (drawn.Intersects(view))
      PaintItem(painter, item, &item == active);
  }
  if (Damaged_ || !Preview_) {
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                     Damaged_ ? DamagedPackage() : NoService());
  }
}

void TThumbControl::PaintItem(QPainter& painter, TThreadedImage& item, bool active) {
  const viewer::TRect c = item.CellRect();
  // From content to viewport coordinates: a cell at 500 with the position at 450 is drawn at 50.
  const int left = c.Left - HorzPosition(), top = c.Top - VertPosition();
  const int width = c.Width(), height = c.Height(), f = Metrics_.Frame;
  painter.drawPixmap(left - f, top - f, FrameBitmap(active));
  if (item.State() == TLoadState::Loaded) {
    if (const auto bitmap = item.Bitmap()) {
      const viewer::TRect placement = item.Placement();
      // The target is in widget units while the bitmap holds screen pixels, so at 200 % the pixels
      // are not scaled up.
      painter.drawImage(QRect(left + placement.Left, top + placement.Top, placement.Width(), placement.Height()),
                        WrapImage(*bitmap));
      if (active) {
        painter.setPen(QPen(QColor(162, 144, 68), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(left + placement.Left - 1, top + placement.Top - 1, placement.Width() + 2, placement.Height() + 2));
      }
    }
  }
  QFont font = this->font();
  // Set before the metrics are taken, since bold text is wider and the active caption may have to
  // be cut shorter.
  font.setBold(active);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  const QString full = item.Caption().empty() ? UnknownCaption() : QString::fromStdString(item.Caption());
  const std::u16string shortened = ShortenCaption(full.toStdU16String(), width, [&](const std::u16string& s) {
    return metrics.horizontalAdvance(QString::fromStdU16String(s));
  });
  const QString text = QString::fromStdU16String(shortened);
  const int textWidth = metrics.horizontalAdvance(text);
  const int x0 = (width - textWidth) / 2;
  const int bottom = top + height;
  // QRect from two points includes both, so this strip is 9 rows high and 4 pixels wider than the
  // text. Its colours equal the frames' Band colours, so it blends into the band.
  painter.fillRect(QRect(QPoint(left + x0 - 1, bottom + 2), QPoint(left + x0 + textWidth + 2, bottom + 10)),
                   active ? QColor(57, 93, 150) : QColor(65, 65, 65));
  painter.setPen(palette().color(QPalette::WindowText));
  // drawText takes the baseline, so the ascent is added to get from the top of the text to it.
  painter.drawText(QPoint(left + x0 + 1, bottom + 3 + metrics.ascent()), text);
}

void TThumbControl::keyPressEvent(QKeyEvent* event) {
  const TOrientation orientation = Arrangement_.Orientation;
  const QSize client = viewport()->size();
  auto step = [&](TThumbKey key) {
    const int index = StepThumbIndex(key, orientation, Manager_.ActiveIndex(), Arrangement_.Columns);
    Manager_.SetActiveIndex(index); // ignored outside the list
    ScrollToActive();
  };
  switch (event->key()) {
  case Qt::Key_Return:
  // The pointer is null when no thumb is active, so receivers have to check it.
  case Qt::Key_Enter: emit OnSelectItem(Manager_.ActiveItem()); break;
  case Qt::Key_PageUp:
    // Page keys move by one client size along the direction the layout scrolls in; the position
    // setters clamp at both ends.
    if (orientation == TOrientation::Row)
      SetHorzPosition(HorzPosition() - client.width());
    else
      SetVertPosition(VertPosition() - client.height());
    break;
  case Qt::Key_PageDown:
    if (orientation == TOrientation::Row)
      SetHorzPosition(HorzPosition() + client.width());
    else
      SetVertPosition(VertPosition() + client.height());
    break;
  case Qt::Key_Left: step(TThumbKey::Left); break;
  case Qt::Key_Right: step(TThumbKey::Right); break;
  case Qt::Key_Up: step(TThumbKey::Up); break;
  case Qt::Key_Down: step(TThumbKey::Down); break;
  // Other keys go to the base class, which ignores them, and skip the repaint and the focus call
  // below.
  default: TScrollingControl::keyPressEvent(event); return;
  }
  viewport()->update();
  QTimer::singleShot(0, this, [this] { setFocus(); });
}

void TThumbControl::keyReleaseEvent(QKeyEvent* event) {
  setFocus();
  TScrollingControl::keyReleaseEvent(event);
}

void TThumbControl::mouseReleaseEvent(QMouseEvent* event) {
  // A button released outside the viewport selects nothing, so a press can be abandoned by
  // dragging away.
  if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint())) {
    // Cells are in content coordinates: a click at x 30 with the horizontal position at 200 looks
    // for a cell at 230.
    const QPoint at = event->position().toPoint() + QPoint(HorzPosition(), VertPosition());
    if (const int index = Manager_.ItemAtPos({at.x(), at.y()}); index >= 0) {
      Manager_.SetActiveIndex(index);
      emit OnSelectItem(Manager_.ActiveItem());
      viewport()->update();
    }
  }
  setFocus();
}

void TThumbControl::mouseDoubleClickEvent(QMouseEvent*) {
  emit OnDblClick();
}

void TThumbControl::ScrollToActive() {
  TThreadedImage* item = Manager_.ActiveItem();
  if (!item)
    return;
  const QSize client = viewport()->size();
  const viewer::TRect visible{HorzPosition(), VertPosition(), HorzPosition() + client.width(),
                              VertPosition() + client.height()};
  const viewer::TRect cell = item->CellRect();
  // A cell that shows even in part counts as visible, so the view does not jump while stepping
  // among thumbs on screen.
  if (cell.Intersects(visible))
    return;
  // Both positions return to 0 and one is then set again, which leaves the other direction at its
  // start. The comparisons below use visible, taken before this reset.
  SetHorzPosition(0);
  SetVertPosition(0);
  const int f = Metrics_.Frame, d = Metrics_.Distance;
  if (Arrangement_.Orientation == TOrientation::Row) {
    // Picks the nearer edge. With a view of 0 to 500 and a cell at 600 to 720, 600 > -220 puts the
    // cell at the right edge; with a view of 1000 to 1500 and a cell at 400 to 520, 600 > 980
    // fails and it goes to the left edge. Frame and distance stay visible beside it.
    if (std::abs(visible.Left - cell.Left) > visible.Right - cell.Right)
      SetHorzPosition(cell.Right + f + d - client.width());
    else
      SetHorzPosition(cell.Left - f - d);
  } else {
    if (std::abs(visible.Top - cell.Top) > visible.Bottom - cell.Bottom)
      SetVertPosition(cell.Bottom + f + d - client.height());
    else
      SetVertPosition(cell.Top - f - d);
  }
  UpdateScrollBars();
}

void TThumbControl::resizeEvent(QResizeEvent* event) {
  TScrollingControl::resizeEvent(event);
  // Cells are laid out first, because ScrollToActive measures the active cell against the new
  // viewport.
  Arrange();
  ScrollToActive();
}

} // namespace quorvi::ui
