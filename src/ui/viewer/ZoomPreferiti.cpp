/*
 * One frameless window serves two modal uses. For the favourites, a record change in the grid
 * updates the caption and loads that record's proof, while the buttons or a double click write
 * marks through the data module and re-read the rows. For a single photo, the caller supplies the
 * texts and the picture, and the side panel stays hidden. Both share the header, the picture box
 * and the zoom keys. The matching setup method has to run before exec, because it fills the window
 * and decides which parts appear; the dialog's result tells the caller whether the order button
 * was used.
 */
#include "ui/viewer/ZoomPreferiti.h"

#include "core/db/Columns.h"
#include "core/db/FavouriteColumns.h"
#include "core/db/Tdm_Main.h"
#include "ui/app/FontFinder.h"
#include "ui/app/ImageLists.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TitleStrip.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ProofPicture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace quorvi::ui {

namespace {

const QColor kPanelColour(58, 60, 68);
const QColor kBorderColour(93, 108, 122);
// The starting size; SetupPhotoZoom cuts it to the screen and SetupFavourites replaces it with the
// caller's.
constexpr QSize kPhotoZoomSize(860, 680);

QToolButton* HeaderButton(const QString& name, const QString& text, int icon, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setIcon(ToolbarIcons().Icon(icon));
  button->setIconSize(QSize(20, 20));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  // Reached with Tab; a click leaves the focus where it was.
  button->setFocusPolicy(Qt::TabFocus);
  QPalette colours = button->palette();
  colours.setColor(QPalette::ButtonText, Qt::white);
  button->setPalette(colours);
  return button;
}

QString Field(const db::DataSet& data, std::string_view name) {
  return QString::fromStdString(data.Get(name).AsString());
}

} // namespace

// BuildSidePanel runs inside the initialiser list and creates the grid and both mark buttons,
// which the connections in the body rely on. Without a data module the window still works as a
// plain photo viewer, and the mark state starts as all checked.
TForm_ZoomPreferiti::TForm_ZoomPreferiti(QWidget* parent, db::Tdm_Main* dm, std::filesystem::path proofsFolder)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Dm_(dm), ProofsFolder_(std::move(proofsFolder)),
      LabelPattern_(QCoreApplication::translate("ZoomPreferiti", "Servizio: %1   -   Foto: %2")),
      CheckAllImage_(dm ? dm->CheckAllState() : db::kAllChecked), Header_(new TTitleStrip(this)),
      CaptionLabel_(new QLabel(Header_)),
      btnOpenOrdine_(HeaderButton("btnOpenOrdine", QCoreApplication::translate("ZoomPreferiti", "Crea Nuovo Ordine"),
                                  tiOrderNew, Header_)),
      CloseButton_(
          HeaderButton("btnViewImage1", QCoreApplication::translate("ZoomPreferiti", "Chiudi"), tiExit, Header_)),
      PhotoView_(new TPictureBox(this)), SidePanel_(BuildSidePanel()) {
  setObjectName("TForm_ZoomPreferiti");
  Header_->setFixedHeight(kHeaderHeight);
  Header_->SetText(QCoreApplication::translate("ZoomPreferiti", "Visualizzatore Preferite"));
  // Frameless: the title is for assistive technology.
  setWindowTitle(Header_->Text());
  CaptionLabel_->setObjectName("Label1");
  CaptionLabel_->setFont(FindFont("Tahoma,Arial,Liberation Sans", 14, true));
  QPalette labelColours = CaptionLabel_->palette();
  labelColours.setColor(QPalette::WindowText, Qt::white);
  CaptionLabel_->setPalette(labelColours);
  PhotoView_->setObjectName("Image1");
  PhotoView_->setAccessibleName(QCoreApplication::translate("ZoomPreferiti", "Foto"));
  PhotoView_->setAccessibleDescription(
      QCoreApplication::translate("ZoomPreferiti", "La foto ingrandita: + e - cambiano l'ingrandimento"));
  btnOpenOrdine_->setToolTip(
      QCoreApplication::translate("ZoomPreferiti", "Apre l'ordine se già creato o ne crea uno nuovo"));
  // Stays hidden unless SetupFavourites shows it, so a single photo offers no order.
  btnOpenOrdine_->hide();

  // The caption label is left out of this layout on purpose: CentreLabel places it by hand in the
  // middle of the whole header, not of the space the buttons leave.
  auto* buttons = new QHBoxLayout(Header_);
  buttons->setContentsMargins(0, 0, 6, 0);
  buttons->setSpacing(4);
  buttons->addStretch();
  buttons->addWidget(btnOpenOrdine_);
  buttons->addWidget(CloseButton_);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(PhotoView_, 1);
  body->addWidget(SidePanel_);
  auto* column = new QVBoxLayout(this);
  // Room for the border the window paints.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(Header_);
  column->addLayout(body, 1);

  connect(CloseButton_, &QToolButton::clicked, this, &TForm_ZoomPreferiti::reject);
  // mrYes is the one result that asks the caller of ShowFavourites to go on to the order.
  connect(btnOpenOrdine_, &QToolButton::clicked, this, [this] { done(mrYes); });
  connect(btnCheckUnCheck_, &QPushButton::clicked, this, &TForm_ZoomPreferiti::btnCheckUnCheckClick);
  connect(btnCheckUnCheckAll_, &QPushButton::clicked, this, &TForm_ZoomPreferiti::btnCheckUnCheckAllClick);
  connect(FavouritesGrid_, &QAbstractItemView::doubleClicked, this, &TForm_ZoomPreferiti::btnCheckUnCheckClick);
  connect(FavouritesGrid_, &TFavouritesGrid::RecordChanged, this, &TForm_ZoomPreferiti::dsPreferiteVDataChange);
  // Before the grid, which would take them for a search.
  for (const auto key : {Qt::Key_Plus, Qt::Key_Equal})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, PhotoView_, &TPictureBox::ZoomIn);
  connect(new QShortcut(QKeySequence(Qt::Key_Minus), this), &QShortcut::activated, PhotoView_, &TPictureBox::ZoomOut);
  // The state is already set by the initialiser list; this call gives the button the icon that
  // belongs to it.
  SetCheckAllImage(CheckAllImage_);
  resize(kPhotoZoomSize);
}

QWidget* TForm_ZoomPreferiti::BuildSidePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("PhxPanel10");
  // Without this a plain child widget would not paint its palette's window colour, and the white
  // caption would lose its dark ground.
  panel->setAutoFillBackground(true);
  QPalette colours = panel->palette();
  colours.setColor(QPalette::Window, kPanelColour);
  colours.setColor(QPalette::WindowText, Qt::white);
  panel->setPalette(colours);

  FavouritesGrid_ = new TFavouritesGrid(FavouritesColumns::Zoom, panel);
  FavouritesGrid_->setObjectName("DBGrid1");
  FavouritesGrid_->setAccessibleName(QCoreApplication::translate("ZoomPreferiti", "Preferite"));
  // The columns, the vertical scroll bar and both frame edges: columns of 200, a bar of 16 and a
  // frame of 1 make 218. The bar is counted even while it is not shown, so its appearance does not
  // cover a column.
  const int gridWidth = FavouritesGrid_->horizontalHeader()->length() +
                        FavouritesGrid_->verticalScrollBar()->sizeHint().width() + 2 * FavouritesGrid_->frameWidth();
  FavouritesGrid_->setFixedWidth(gridWidth);

  auto* caption = new QLabel(QCoreApplication::translate("ZoomPreferiti", "Seleziona"), panel);
  caption->setFont(FindFont("Tahoma,Arial,Liberation Sans", 12, true));
  btnCheckUnCheck_ = new QPushButton(QCoreApplication::translate("ZoomPreferiti", "Attiva"), panel);
  btnCheckUnCheck_->setObjectName("btnCheckUnCheck");
  btnCheckUnCheck_->setToolTip(QCoreApplication::translate("ZoomPreferiti", "Seleziona / Deseleziona la foto attiva"));
  btnCheckUnCheckAll_ = new QPushButton(QCoreApplication::translate("ZoomPreferiti", "Tutte"), panel);
  btnCheckUnCheckAll_->setObjectName("btnCheckUnCheckAll");
  btnCheckUnCheckAll_->setToolTip(
      QCoreApplication::translate("ZoomPreferiti", "Seleziona / Deseleziona tutte le foto"));
  for (auto* button : {btnCheckUnCheck_, btnCheckUnCheckAll_}) {
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one and change
    // marks. With Tab-only focus a click also leaves the keyboard in the grid.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(16, 16));
  }
  auto* toggles = new QHBoxLayout;
  toggles->setSpacing(6);
  toggles->addWidget(btnCheckUnCheck_);
  toggles->addWidget(btnCheckUnCheckAll_);

  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(6);
  column->addWidget(FavouritesGrid_, 1);
  column->addWidget(caption);
  column->addLayout(toggles);
  // Only SetupFavourites shows the panel again.
  panel->hide();
  return panel;
}

// Switches the window to the favourites. The mode and the caption pattern are set before the data
// set is attached, because moving to a record can call dsPreferiteVDataChange, which reads both.
// The pattern with four places must go with FavouritesMode_, since the handler fills two places
// without it.
void TForm_ZoomPreferiti::SetupFavourites(int width, int height, bool hasOpenOrder) {
  FavouritesMode_ = true;
  btnOpenOrdine_->setText(hasOpenOrder ? QCoreApplication::translate("ZoomPreferiti", "Modifica Ordine")
                                       : QCoreApplication::translate("ZoomPreferiti", "Crea Nuovo Ordine"));
  btnOpenOrdine_->setIcon(ToolbarIcons().Icon(hasOpenOrder ? tiOrderEdit : tiOrderNew));
  btnOpenOrdine_->show();
  LabelPattern_ = QCoreApplication::translate("ZoomPreferiti", "(Foto %1 di %2) - Servizio: %3   -   Foto: %4");
  if (Dm_) {
    db::DataSet& favourites = Dm_->SQLPreferite();
    FavouritesGrid_->SetDataSet(&favourites);
    if (favourites.Active())
      favourites.First();
  }
  SidePanel_->show();
  move(2, 93);
  resize(width, height);
}

void TForm_ZoomPreferiti::SetupPhotoZoom(const QString& service, const QString& photo, const QImage& picture,
                                         const QString& note) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // On a screen with 1024 x 600 available, 860 x 680 becomes 860 x 600. The resize comes before
    // the centring, which needs the final size.
    resize(kPhotoZoomSize.boundedTo(screen->availableGeometry().size()));
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  setWindowTitle(QCoreApplication::translate("ZoomPreferiti", "Foto ingrandita"));
  SetLabel(QCoreApplication::translate("ZoomPreferiti", "Servizio: ") + service +
           QCoreApplication::translate("ZoomPreferiti", "    Foto: ") + photo);
  PhotoView_->SetNote(note);
  PhotoView_->SetPicture(picture);
}

void TForm_ZoomPreferiti::dsPreferiteVDataChange() {
  const db::DataSet* data = FavouritesGrid_->DataSet();
  // No data set, a closed one and an empty one are treated alike: caption, picture and note are
  // all cleared.
  if (!data || !data->Active() || data->IsEmpty()) {
    SetLabel({});
    PhotoView_->Clear();
    PhotoView_->SetNote({});
    // Forgetting the key makes the next record load its picture even if it is the one shown
    // before.
    ShownKey_.clear();
    return;
  }
  // The two numbers are filled in first and the two texts together in one call, so a percent sign
  // with a digit inside a service name is not taken for a place to fill. Record 3 of 12 starts as
  // "(Foto 3 di 12)" in the untranslated pattern.
  if (FavouritesMode_)
    SetLabel(LabelPattern_.arg(data->RecNo())
                 .arg(data->RecordCount())
                 .arg(Field(*data, db::col::kServizio), Field(*data, db::col::kFoto)));
  else
    SetLabel(LabelPattern_.arg(Field(*data, db::col::kServizio), Field(*data, db::col::kFoto)));
  ShowFavouriteImage(data->Get(db::col::kChiave).AsString());
}

void TForm_ZoomPreferiti::ShowFavouriteImage(const std::string& key) {
  // Marking a favourite re-reads the rows; the same proof needs no second decode.
  if (key == ShownKey_)
    return;
  // Set before loading, so a proof without a usable picture is not tried again at each refresh of
  // the same record.
  ShownKey_ = key;
  // A proof never fetched shows no picture; a damaged one no picture and a note.
  const TProofPicture shown = LoadProofPicture(ProofsFolder_, key);
  PhotoView_->SetNote(shown.Note);
  PhotoView_->SetPicture(shown.Picture);
}

// Runs a change of marks and shows a failure as a message, because an exception must not escape
// from a slot into Qt's event loop. The first step that throws skips the rest of the change, so
// when the write itself fails, neither the grid nor the icon of the "Tutte" button is touched.
template <typename Change> void TForm_ZoomPreferiti::ChangeMarks(Change change) {
  try {
    change();
  } catch (const std::exception& error) {
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QString::fromUtf8(error.what()),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 300});
  }
}

// Toggles the mark of the current record, for the button as well as for a double click in the
// grid.
void TForm_ZoomPreferiti::btnCheckUnCheckClick() {
  db::DataSet* data = FavouritesGrid_->DataSet();
  if (!Dm_ || !data || !data->Active() || data->IsEmpty())
    return;
  ChangeMarks([&] {
    // Read before the write and the refresh, since the icon decision below needs the old value.
    const bool wasChecked = data->Get(db::col::kChecked).AsBoolean();
    Dm_->SetFavouriteChecked(data->Get(db::col::kCodice).AsInteger(), wasChecked ? 0 : 1);
    FavouritesGrid_->RefreshKeepPosition();
    // Unmarking one favourite ends the "all checked" state. Marking one leaves the icon as it is,
    // as the other rows are not looked at here.
    if (wasChecked && CheckAllImage_ == db::kAllChecked)
      SetCheckAllImage(db::kSomeUnchecked);
  });
}

void TForm_ZoomPreferiti::btnCheckUnCheckAllClick() {
  if (!Dm_)
    return;
  ChangeMarks([&] {
    // The icon's state decides the direction. Starting from all checked, the first click writes 0
    // to the favourites and shows the "some unchecked" icon; the next writes 1 and turns it back.
    const bool markAll = CheckAllImage_ == db::kSomeUnchecked;
    Dm_->SetAllChecked(markAll ? 1 : 0);
    FavouritesGrid_->RefreshKeepPosition();
    SetCheckAllImage(markAll ? db::kAllChecked : db::kSomeUnchecked);
  });
}

// The same number is the state and the index of its icon in img_16, so both change together here;
// setting CheckAllImage_ alone would leave a stale icon.
void TForm_ZoomPreferiti::SetCheckAllImage(int image) {
  CheckAllImage_ = image;
  btnCheckUnCheckAll_->setIcon(img_16().Icon(image));
}

void TForm_ZoomPreferiti::SetLabel(const QString& text) {
  CaptionLabel_->setText(text);
  // The label is in no layout and does not grow by itself; it must take its new size before
  // CentreLabel uses its width.
  CaptionLabel_->adjustSize();
  CentreLabel();
}

// Needs the header's current size, so it is repeated after a new text, a resize and a show. A
// label 300 wide in a header of 860 starts at 280.
void TForm_ZoomPreferiti::CentreLabel() {
  CaptionLabel_->move((Header_->width() - CaptionLabel_->width()) / 2,
                      (Header_->height() - CaptionLabel_->height()) / 2);
}

void TForm_ZoomPreferiti::resizeEvent(QResizeEvent* event) {
  // The layout has already given the header its new width.
  TLocalizedForm::resizeEvent(event);
  CentreLabel();
}

void TForm_ZoomPreferiti::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // The caption may have been set before the layout gave the header its final width.
  CentreLabel();
  if (FavouritesMode_)
    FavouritesGrid_->setFocus();
}

// Escape and the close button both end here. Calling done directly gives the application's
// mrCancel as the result, in place of the dialog's own rejected code.
void TForm_ZoomPreferiti::reject() {
  done(mrCancel);
}

void TForm_ZoomPreferiti::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(kBorderColour);
  // The line falls in the one-pixel margin of the main layout, so no child widget covers it; the
  // right and bottom edges are pulled in because the outline is drawn one pixel past the
  // rectangle's size.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Blocks until the window closes and returns mrYes for the order button or mrCancel for closing.
// The form keeps only a pointer to dm, which therefore has to live through the call.
int ShowFavourites(QWidget* parent, db::Tdm_Main& dm, const std::filesystem::path& proofsFolder, int width, int height,
                   bool hasOpenOrder) {
  TForm_ZoomPreferiti form(parent, &dm, proofsFolder);
  form.SetupFavourites(width, height, hasOpenOrder);
  return form.exec();
}

// Passes no data module and no proofs folder: the picture arrives ready from the caller, and the
// handlers that change marks return at once without a data module.
int ShowPhotoZoom(QWidget* parent, const QString& service, const QString& photo, const QImage& picture,
                  const QString& note) {
  TForm_ZoomPreferiti form(parent);
  form.SetupPhotoZoom(service, photo, picture, note);
  return form.exec();
}

} // namespace quorvi::ui
