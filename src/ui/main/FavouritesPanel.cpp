/*
 * Builds the side panel and keeps its preview picture fitted to the space it has. The picture
 * arrives through SetPicture or ShowFavourite, is kept in full size in Picture_, and ShowPicture
 * scales a copy of it for the label, again after each resize. The grid shows records only between
 * Reattach and Detach. An event filter turns mouse and key events of the preview and the grid into
 * the panel's two signals; the buttons are left for the owner to connect.
 */
#include "ui/main/FavouritesPanel.h"

#include "ui/app/ImageLists.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ProofPicture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

namespace {

constexpr int kPreviewHeight = 190;

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  font.setPixelSize(14);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: rgb(58, 70, 92); padding: 3px;"));
  return label;
}

QPushButton* PanelButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  // Reached with Tab; a click leaves the focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

} // namespace

// The grid is created without a data set and stays so until Reattach is called; the constructor
// only keeps the reference to the favourites.
TFavouritesPanel::TFavouritesPanel(db::DataSet& favourites, QWidget* parent)
    : QWidget(parent), Favourites_(favourites), StatusPreferite_(new QLabel(this)), PreviewTitle_(new QLabel(this)),
      PreviewPicture_(new QLabel(this)),
      btnVistaPreferite_(PanelButton(QCoreApplication::translate("FavouritesPanel", "Visualizza"), this)),
      btnDelPreferita_(PanelButton(QCoreApplication::translate("FavouritesPanel", "Rimuovi"), this)),
      btnDelTuttoPreferite_(PanelButton(QCoreApplication::translate("FavouritesPanel", "Svuota"), this)),
      btnOrdine_(PanelButton(QCoreApplication::translate("FavouritesPanel", "Crea Nuovo Ordine"), this)),
      btnCheckUnCheck_(PanelButton(QCoreApplication::translate("FavouritesPanel", "Esporta"), this)),
      OrderHint_(new QLabel(this)), FavouritesGrid_(new TFavouritesGrid(FavouritesColumns::Panel, this)) {
  FavouritesGrid_->setObjectName("DBGrid1");
  // A plain child widget does not paint its Window colour unless this is set, and the dark palette
  // below would have no effect on the background.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(26, 30, 44));
  colours.setColor(QPalette::WindowText, QColor(230, 232, 238));
  setPalette(colours);

  PreviewTitle_->setAlignment(Qt::AlignCenter);
  PreviewTitle_->setStyleSheet(QStringLiteral("color: rgb(255, 200, 60);"));
  PreviewPicture_->setObjectName(QStringLiteral("Image1"));
  PreviewPicture_->setFixedHeight(kPreviewHeight);
  PreviewPicture_->setAlignment(Qt::AlignCenter);
  PreviewPicture_->setWordWrap(true); // for the note about a picture that cannot be read
  PreviewPicture_->setStyleSheet(QStringLiteral("background: black; border: 1px solid rgb(75, 75, 75);"));
  PreviewPicture_->setCursor(Qt::PointingHandCursor);
  // Mouse events of an item view arrive at its viewport and key events at the view itself, so both
  // are watched besides the preview label.
  PreviewPicture_->installEventFilter(this);
  FavouritesGrid_->installEventFilter(this);
  FavouritesGrid_->viewport()->installEventFilter(this);
  StatusPreferite_->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192); padding: 2px 4px;"));
  btnOrdine_->setIconSize({20, 20});
  OrderHint_->setWordWrap(true);
  OrderHint_->setStyleSheet(QStringLiteral("color: rgb(255, 200, 60); padding: 0px 4px;"));
  OrderHint_->hide();

  auto* buttons = Buttons_ = new QGridLayout;
  buttons->setSpacing(4);
  buttons->addWidget(btnVistaPreferite_, 0, 0);
  buttons->addWidget(btnDelPreferita_, 0, 1);
  buttons->addWidget(btnDelTuttoPreferite_, 0, 2);
  buttons->addWidget(btnOrdine_, 1, 0, 1, 2);
  buttons->addWidget(btnCheckUnCheck_, 1, 2);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  column->addWidget(Heading(QCoreApplication::translate("FavouritesPanel", "Preferite"), this));
  column->addWidget(new QLabel(QCoreApplication::translate("FavouritesPanel", "Anteprima"), this));
  column->addWidget(PreviewTitle_);
  column->addWidget(PreviewPicture_);
  column->addLayout(buttons);
  column->addWidget(OrderHint_);
  column->addWidget(FavouritesGrid_, 1);
  column->addWidget(StatusPreferite_);
  ShowOrderState(false);
}

void TFavouritesPanel::SetNarrowestWidth(int width) {
  NarrowestWidth_ = width;
  // With the Fixed policy the layout gives the panel exactly the width of sizeHint, and
  // updateGeometry makes the parent's layout ask for it again.
  setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
  updateGeometry();
}

QSize TFavouritesPanel::sizeHint() const {
  const QMargins margins = layout()->contentsMargins();
  const int buttons = Buttons_->minimumSize().width() + margins.left() + margins.right();
  // The button grid's minimum follows the font and the translated texts. With a narrowest width of
  // 300, buttons needing 310 and margins of 4 on each side, the panel becomes 318 wide.
  return {std::max(NarrowestWidth_, buttons), QWidget::sizeHint().height()};
}

void TFavouritesPanel::Reattach() {
  FavouritesGrid_->SetDataSet(&Favourites_);
}

void TFavouritesPanel::Detach() {
  FavouritesGrid_->SetDataSet(nullptr);
}

void TFavouritesPanel::SetPicture(const QImage& picture) {
  Picture_ = picture;
  // A note left from an earlier favourite would otherwise appear as soon as an empty picture is
  // set.
  Note_.clear();
  ShowPicture();
}

void TFavouritesPanel::ShowFavourite(const std::filesystem::path& proofsFolder, const std::string& proofKey) {
  TProofPicture shown = LoadProofPicture(proofsFolder, proofKey);
  // Picture and note are replaced together, so the preview never pairs one favourite's picture
  // with another's note.
  Picture_ = std::move(shown.Picture);
  Note_ = std::move(shown.Note);
  ShowPicture();
}

void TFavouritesPanel::ClearPreview() {
  // The stored picture goes too, not just the label's; a later resize would draw it again from
  // Picture_.
  Picture_ = {};
  Note_.clear();
  PreviewPicture_->clear();
}

void TFavouritesPanel::ShowPicture() {
  if (Picture_.isNull()) {
    PreviewPicture_->clear();
    PreviewPicture_->setText(Note_);
    return;
  }
  // The picture is scaled in device pixels and then marked with the ratio, which keeps it sharp on
  // scaled displays. With contents of 240 by 188 the box is 236 by 184; at ratio 1.5 that is 354
  // by 276 device pixels, so a picture of 3000 by 2000 becomes 354 by 236 and is drawn 236 wide.
  const QSize box = PreviewPicture_->contentsRect().size() - QSize(4, 4);
  const qreal ratio = PreviewPicture_->devicePixelRatioF();
  QPixmap pixmap = QPixmap::fromImage(Picture_.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(ratio);
  PreviewPicture_->setPixmap(pixmap);
}

void TFavouritesPanel::ShowOrderState(bool orderOpen) {
  btnOrdine_->setText(orderOpen ? QCoreApplication::translate("FavouritesPanel", "Modifica Ordine")
                                : QCoreApplication::translate("FavouritesPanel", "Crea Nuovo Ordine"));
  btnOrdine_->setIcon(ToolbarIcons().Icon(orderOpen ? tiOrderEdit : tiOrderNew));
}

bool TFavouritesPanel::eventFilter(QObject* watched, QEvent* event) {
  // The event's position is in viewport coordinates, as indexAt expects. A double click below the
  // last row finds no valid index and is left to the grid.
  const bool onRow = watched == FavouritesGrid_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
                     FavouritesGrid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid();
  const bool space = watched == FavouritesGrid_ && event->type() == QEvent::KeyPress &&
                     static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
  if (onRow || space) {
    emit TickToggled();
    // The event ends here, so the grid does not also act on the double click or on Space.
    return true;
  }
  if (watched == PreviewPicture_) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      emit PreviewClicked();
      return true;
    }
    // Scaling starts again from the full picture, so repeated resizing costs no quality. The event
    // is not consumed, and the label still handles its own resize.
    if (event->type() == QEvent::Resize)
      ShowPicture();
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace quorvi::ui
