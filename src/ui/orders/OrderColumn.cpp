/*
 * Shows the current record of the session's favourites as a heading, a preview picture and a
 * counter, and opens that photo large on request. The grid drives it: moving to another record
 * raises RecordChanged, ShowCurrent fills the widgets from the data set and then emits
 * FavouriteChanged, and Zoom hands on the picture the preview already holds. The session is kept
 * by reference and must outlive the column.
 */
#include "ui/orders/OrderColumn.h"

#include "core/db/Columns.h"
#include "core/orders/OrderSession.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ProofPicture.h"
#include "ui/viewer/ZoomPreferiti.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

constexpr int kPreviewHeight = 150;

QString Field(const db::DataSet& data, std::string_view name) {
  return QString::fromStdString(data.Get(name).AsString());
}

} // namespace

TOrderColumn::TOrderColumn(orders::OrderSession& session, std::filesystem::path proofsFolder, QWidget* parent)
    : QWidget(parent), Session_(session), ProofsFolder_(std::move(proofsFolder)), Heading_(new QLabel(this)),
      Preview_(new TPictureBox(this)), Grid_(new TFavouritesGrid(FavouritesColumns::Panel, this)),
      Counter_(new QLabel(this)),
      btnZoom_(new QPushButton(QCoreApplication::translate("OrderColumn", "Aggiungi foto"), this)) {
  setFixedWidth(kWidth);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(26, 30, 44));
  colours.setColor(QPalette::WindowText, QColor(230, 232, 238));
  setPalette(colours);

  auto* title = new QLabel(QCoreApplication::translate("OrderColumn", "Foto preferite"), this);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("color: white; background: rgb(58, 70, 92); padding: 3px; font-weight: bold;"));
  Heading_->setAlignment(Qt::AlignCenter);
  Heading_->setStyleSheet(QStringLiteral("color: rgb(255, 200, 60);"));
  Preview_->setFixedHeight(kPreviewHeight);
  Preview_->setCursor(Qt::PointingHandCursor);
  Preview_->setToolTip(QCoreApplication::translate("OrderColumn", "Clicca per ingrandire la foto"));
  // The preview's mouse events pass through eventFilter first, which is how a click on a plain
  // picture box reaches Zoom.
  Preview_->installEventFilter(this);
  Counter_->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192); padding: 2px 4px;"));
  Grid_->setAccessibleName(QCoreApplication::translate("OrderColumn", "Foto preferite"));
  btnZoom_->setAccessibleName(btnZoom_->text());
  Preview_->setAccessibleName(QCoreApplication::translate("OrderColumn", "Anteprima"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  column->addWidget(title);
  column->addWidget(Heading_);
  column->addWidget(Preview_);
  column->addWidget(btnZoom_);
  column->addWidget(Grid_, 1);
  column->addWidget(Counter_);

  // Connected before the grid gets its data set, so a RecordChanged raised while it attaches still
  // fills the column.
  connect(Grid_, &TFavouritesGrid::RecordChanged, this, [this] { ShowCurrent(); });
  connect(btnZoom_, &QPushButton::clicked, this, [this] { Zoom(); });
  Grid_->SetDataSet(&Session_.Foto());
}

// The grid is a child widget, deleted by the QWidget destructor after this class's own members are
// gone. Cutting its signals first, then its data set, keeps ShowCurrent from running on a
// half-destroyed column.
TOrderColumn::~TOrderColumn() {
  disconnect(Grid_, nullptr, this, nullptr);
  Grid_->SetDataSet(nullptr);
}

void TOrderColumn::Refresh() {
  Grid_->RefreshKeepPosition();
}

void TOrderColumn::ShowCurrent() {
  const db::DataSet& data = Session_.Foto();
  // A data set that is not open counts as empty, so its fields and record number are not read.
  const bool empty = !data.Active() || data.IsEmpty();
  btnZoom_->setEnabled(!empty);
  if (empty) {
    Heading_->clear();
    Counter_->setText(QCoreApplication::translate("OrderColumn", "Preferite vuoto"));
    Preview_->Clear();
    emit FavouriteChanged();
    return;
  }
  Heading_->setText(QCoreApplication::translate("OrderColumn", "S: ") + Field(data, db::col::kServizio) +
                    QCoreApplication::translate("OrderColumn", "    F: ") + Field(data, db::col::kFoto));
  // Record 3 of 12 reads "Foto: 3 di 12".
  Counter_->setText(
      QCoreApplication::translate("OrderColumn", "Foto: %1 di %2").arg(data.RecNo()).arg(data.RecordCount()));
  TProofPicture shown = LoadProofPicture(ProofsFolder_, data.Get(db::col::kChiave).AsString());
  Preview_->SetPicture(shown.Picture);
  Preview_->SetNote(shown.Note);
  // Sent last, so a listener that looks at the preview finds the new photo there.
  emit FavouriteChanged();
}

void TOrderColumn::Zoom() {
  const db::DataSet& data = Session_.Foto();
  // The button is disabled without a favourite, but a click on the empty preview still gets here.
  if (!data.Active() || data.IsEmpty())
    return;
  ShowPhotoZoom(window(), Field(data, db::col::kServizio), Field(data, db::col::kFoto), Preview_->Picture(),
                Preview_->Note());
}

bool TOrderColumn::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, as other events are no QMouseEvent. A left release is
  // consumed; the rest goes on to the preview.
  if (watched == Preview_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Zoom();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace quorvi::ui
