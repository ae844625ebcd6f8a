/*
 * Turns SVG resources into pixmaps and icons looked up by number. Each list is a function-local
 * static, built on the first call and then shared, so its cache of rendered pixmaps serves every
 * caller. DrawCentred goes through Pixmap and its cache, while Icon hands the file to QIcon and
 * bypasses it. The resources are registered before the first list or the program icon needs them.
 */
#include "ui/app/ImageLists.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by name.
static void RegisterIcons() {
  // The macro declares an external function, so it must be expanded outside any namespace; inside
  // quorvi::ui the symbol would not link.
  Q_INIT_RESOURCE(icons);
}

namespace quorvi::ui {

TImageList::TImageList(int size, QMap<int, QString> files) : Size_(size), Files_(std::move(files)) {
  // A static initialiser runs once, so the first list built registers the resources and later ones
  // skip it.
  static const bool registered = (RegisterIcons(), true);
  Q_UNUSED(registered);
}

// An unknown index returns before the cache is touched. The ratio is part of the key, so a window
// moved to a screen with another scale gets its own sharp rendering.
QPixmap TImageList::Pixmap(int index, qreal devicePixelRatio) const {
  if (!Files_.contains(index))
    return {};
  const auto key = qMakePair(index, devicePixelRatio);
  if (const auto found = Rendered_.constFind(key); found != Rendered_.constEnd())
    return *found;
  // The bitmap is sized in device pixels: a 32-unit icon at ratio 1.5 is drawn 48 pixels wide.
  const int pixels = qRound(Size_ * devicePixelRatio);
  QPixmap pixmap(pixels, pixels);
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer(QStringLiteral(":/icons/") + Files_.value(index));
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  painter.end();
  // Set only after painting. Earlier, the painter would work in logical units and the 48-unit
  // rectangle would overrun a 32-unit surface; now the 48 pixels are shown as 32 units.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  Rendered_.insert(key, pixmap);
  return pixmap;
}

QIcon TImageList::Icon(int index) const {
  return Files_.contains(index) ? QIcon(QStringLiteral(":/icons/") + Files_.value(index)) : QIcon();
}

// Needs an active painter, whose device supplies the ratio. The offsets use the logical Size_, not
// the pixmap's pixels: a 16-unit icon in a 20-unit width starts 2 units in, and a 32-unit one
// starts 6 units outside.
void TImageList::DrawCentred(QPainter& painter, const QRect& rect, int index) const {
  const QPixmap pixmap = Pixmap(index, painter.device()->devicePixelRatioF());
  if (pixmap.isNull())
    return;
  painter.drawPixmap(rect.left() + (rect.width() - Size_) / 2, rect.top() + (rect.height() - Size_) / 2, pixmap);
}

// The keys must equal the values of MsgIcon, which the message box casts straight to an index.
const TImageList& MsgBoxIcons() {
  static const TImageList list(32, {{0, "msg-info.svg"},
                                    {1, "msg-question.svg"},
                                    {2, "msg-error.svg"},
                                    {3, "msg-identity.svg"},
                                    {4, "msg-attention.svg"}});
  return list;
}

const TImageList& Image_8() {
  static const TImageList list(
      8, {{0, "flag-print.svg"}, {1, "flag-book.svg"}, {2, "flag-list.svg"}, {3, "flag-special.svg"}});
  return list;
}

const TImageList& img_16() {
  static const TImageList list(
      16, {{6, "sent.svg"}, {16, "not-ready.svg"}, {32, "check-clear.svg"}, {33, "check-set.svg"}});
  return list;
}

const TImageList& img_32() {
  static const TImageList list(32, {{4, "order-open.svg"}, {7, "order-closed.svg"}, {9, "order.svg"}});
  return list;
}

// Keyed by enumerator, so reordering TToolbarIcon keeps each file with its name; an enumerator
// without an entry here draws nothing.
const TImageList& ToolbarIcons() {
  static const TImageList list(32, {{tiGrid, "tb-grid.svg"},
                                    {tiPhoto, "tb-photo.svg"},
                                    {tiLarge, "tb-large.svg"},
                                    {tiMedium, "tb-medium.svg"},
                                    {tiSmall, "tb-small.svg"},
                                    {tiService, "tb-service.svg"},
                                    {tiHistory, "tb-history.svg"},
                                    {tiIdentity, "tb-identity.svg"},
                                    {tiPayment, "tb-payment.svg"},
                                    {tiOrderNew, "tb-order-new.svg"},
                                    {tiOrderEdit, "tb-order-edit.svg"},
                                    {tiExit, "tb-exit.svg"},
                                    {tiHelp, "tb-help.svg"},
                                    {tiInfo, "tb-info.svg"},
                                    {tiNext, "tb-next.svg"},
                                    {tiPrior, "tb-prior.svg"},
                                    {tiFavourite, "tb-favourite.svg"},
                                    {tiSearch, "tb-search.svg"},
                                    {tiDownload, "tb-download.svg"}});
  return list;
}

QIcon ProgramIcon() {
  // Registers for itself, since a window may ask for the program icon before any list exists.
  static const bool registered = (RegisterIcons(), true);
  Q_UNUSED(registered);
  return QIcon(QStringLiteral(":/icons/quorvi.svg"));
}

} // namespace quorvi::ui
