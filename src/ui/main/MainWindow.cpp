/*
 * Builds the main window over an identity session and ties its buttons, grid and proof view to
 * handlers. The constructor runs in a fixed order: widgets, signal connections, the session's
 * database callback, then the session's start and the first display of its state. The first show
 * event queues FormActivate, which fills the grid and opens the service window once the main
 * window is on screen. Connect and disconnect messages arrive as posted events and wait while a
 * proof transfer runs. The session outlives the window, so closing and destruction both detach
 * from it explicitly.
 */
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/IdentitySession.h"
#include "core/db/Tdm_Main.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "ui/app/CoreText.h"
#include "ui/app/FontFinder.h"
#include "ui/app/MainEvents.h"
#include "ui/app/MsgBox.h"
#include "ui/main/BulkRun.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/NKScrollLabel.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

constexpr int kThumbDistance = 10;
constexpr int kFtpMessageRetryMs = 200;

// fromStdString reads the bytes as UTF-8, so the strings passed in must be UTF-8 too.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

} // namespace

TForm_Main::TForm_Main(customer::TIdentitySession& session, QWidget* parent)
    : TLocalizedForm(parent, Qt::Window | Qt::FramelessWindowHint), Session_(session), Context_(session.Context()),
      Dm_(session.Database()) {
  setWindowTitle(QStringLiteral("Quorvi"));
  // The new process is started before this one quits, so the two overlap for a moment. RunProgram
  // allows for that: with its restarted flag set it waits up to 30 seconds for the data folder to
  // become free.
  Restart = [this] {
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--restarted")},
                            QString::fromStdString(Context_.DataFolder.string()));
    QCoreApplication::quit();
  };
  // The code 1 becomes the result of QApplication::exec(), which RunProgram returns as the
  // process's exit code.
  EndForUpdate = [] { QCoreApplication::exit(1); };
  // The widget pointers are null until BuildLayout has run, and ConnectSignals dereferences them,
  // so these two calls cannot be swapped.
  BuildLayout();
  ConnectSignals();
  move(0, 0);

  // Set after the layout, because the handler uses the favourites panel, and before Start(), so
  // that a notice sent during the start is not lost. Every notice other than Opened is handled as
  // a closing.
  Session_.OnDatabase = [this](customer::TIdentitySession::DatabaseNotice notice) {
    OnDatabase(notice == customer::TIdentitySession::DatabaseNotice::Opened);
  };
  const customer::DatabaseOpening opening = Session_.Start();
  ShowIdentity();
  ShowDatabaseOpening(opening);
  SetServiceControls(false);
  UpdateOrderState();
  // The result is ignored here: without a login the window still opens, and only the server status
  // text stays as it was.
  ConnectServer();
  // A real click passes through the size group to SetThumbSize(0), so the button and the grid
  // agree from the start on 256 x 256. It works only after ConnectSignals.
  Toolbar_->SizeButton(0)->click();
}

TForm_Main::~TForm_Main() {
  Bulk_->Stop(true);
  // The callback captures this window, while the session lives on; left in place, a later notice
  // would call into a destroyed object.
  Session_.OnDatabase = nullptr;
  // The grid lets go of the query while the window is half destroyed.
  disconnect(Favourites_->Grid(), nullptr, this, nullptr);
  Favourites_->Detach();
}

void TForm_Main::BuildLayout() {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(38, 41, 52));
  colours.setColor(QPalette::WindowText, QColor(230, 232, 238));
  setPalette(colours);
  setAutoFillBackground(true);

  TitleBar_ = new TMainTitleBar(this);
  Toolbar_ = new TMainToolbar(this);
  Notebook_ = new QStackedWidget(this);
  TC_ = new TThumbControl(Notebook_);
  TC_->SetThumbDistance(kThumbDistance);
  // Thumbnails that left the screen are dropped: memory stays what a screen holds.
  TC_->SetFreeInvisibleImages(true);
  TC_->setFont(FindFont("Arial,Liberation Sans", 13));
  QPalette gridColours = TC_->palette();
  gridColours.setColor(QPalette::WindowText, Qt::white);
  TC_->setPalette(gridColours);
  ProofPage_ = new TProofPage(Notebook_);
  // The first page added to a QStackedWidget becomes the current one, so the window starts on the
  // grid.
  Notebook_->addWidget(TC_);
  Notebook_->addWidget(ProofPage_);
  Favourites_ = new TFavouritesPanel(Dm_.SQLPreferite(), this);
  Favourites_->SetNarrowestWidth(kFavouritesWidth);

  auto* footer = new QWidget(this);
  footer->setFixedHeight(kFooterHeight);
  // A plain child widget paints its own Window colour only with this set; otherwise the main
  // window's colour would show through.
  footer->setAutoFillBackground(true);
  QPalette footerColours = footer->palette();
  footerColours.setColor(QPalette::Window, QColor(14, 20, 36));
  footerColours.setColor(QPalette::WindowText, QColor(192, 192, 192));
  footer->setPalette(footerColours);
  Footer_ = new QLabel(Text(Context_.Settings.StudioName), footer);
  FooterContact_ = new QLabel(Text(Context_.Settings.StudioContact), footer);
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(0, 0, 8, 0);
  footerRow->setSpacing(24);
  footerRow->addWidget(Footer_);
  footerRow->addWidget(FooterContact_);
  footerRow->addStretch(1);

  auto* centre = new QHBoxLayout;
  centre->setContentsMargins(0, 0, 0, 0);
  centre->setSpacing(0);
  // Only the pages have a stretch factor, so they take the extra width when the window grows and
  // the favourites stay beside them.
  centre->addWidget(Notebook_, 1);
  centre->addWidget(Favourites_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(TitleBar_);
  column->addWidget(Toolbar_);
  column->addLayout(centre, 1);
  column->addWidget(footer);
}

// The window is the context object of the lambdas, so Qt drops these connections when it is
// destroyed. The exit button goes through close(), and so through the clean-up in closeEvent.
void TForm_Main::ConnectSignals() {
  connect(TitleBar_->ExitButton(), &QToolButton::clicked, this, &QWidget::close);
  connect(Toolbar_->ViewToggle(), &QToolButton::clicked, this, [this] { btnViewImageClick(); });
  connect(Toolbar_->SizeGroup(), &QButtonGroup::idClicked, this, [this](int tag) { SetThumbSize(tag); });
  connect(Toolbar_->OpenService(), &QToolButton::clicked, this, [this] { btnSelectServizioClick(); });
  connect(Toolbar_->ChangeIdentity(), &QToolButton::clicked, this, [this] { btnSelectIdentitaClick(); });
  connect(Toolbar_->OrderHistory(), &QToolButton::clicked, this, [this] { btnGestioneOrdiniClick(); });
  connect(Toolbar_->ConfirmPayment(), &QToolButton::clicked, this, [this] { btnConfermaPagamentoClick(); });
  connect(TitleBar_->HelpButton(), &QToolButton::clicked, this, [this] { btnAiutoClick(); });
  connect(TitleBar_->InfoButton(), &QToolButton::clicked, this, [this] { ShowInformation(false); });
  connect(Toolbar_, &TMainToolbar::BulkDownloadRequested, this, [this] { BulkDownload(); });
  // With no service open (index below 0) a double click leads to the choice of one. Otherwise it
  // clicks the toggle itself, which does nothing while that button is disabled.
  connect(TC_, &TThumbControl::OnDblClick, this, [this] {
    if (Context_.CurrentServiceIndex < 0)
      btnSelectServizioClick();
    else
      Toolbar_->ViewToggle()->click();
  });
  auto* view = ProofPage_->ViewProvino();
  connect(view, &TProvinoControl::OnDblClick, this, [this] { Toolbar_->ViewToggle()->click(); });
  connect(view, &TProvinoControl::OnSelectItem, this,
          [this](viewer::TInfoProvino* proof) { ViewProvinoSelectItem(proof); });
  connect(ProofPage_->NextButton(), &QToolButton::clicked, view, &TProvinoControl::Next);
  connect(ProofPage_->PriorButton(), &QToolButton::clicked, view, &TProvinoControl::Prior);
  connect(ProofPage_->SearchButton(), &QToolButton::clicked, this, [this] { btnSearchClick(); });
  connect(ProofPage_->AddToFavourites(), &QToolButton::clicked, this, [this] { btnAddToPreferiteClick(); });
  ConnectFavourites();
  ConnectBulk();
  ConnectKeys();
}

void TForm_Main::ShowIdentity() {
  TitleBar_->TitleLabel()->setText(Text(Context_.ActiveIdentity.Title));
}

// The favourites query lets go of the connection before it closes; the views of the
// identity's service go with it.
void TForm_Main::OnDatabase(bool opened) {
  if (opened) {
    Favourites_->Reattach();
    return;
  }
  Favourites_->Detach();
  ClearProofViews();
}

void TForm_Main::ShowDatabaseOpening(const customer::DatabaseOpening& opening) {
  if (opening.Problem)
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = CoreText(*opening.Problem),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk});
  for (const std::string& number : opening.FinishedOrders)
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = CoreText(orders::texts::kFinishedAtStart, {Text(number)}),
            .Icon = MsgIcon::Attention,
            .DefaultResult = mrOk,
            .Width = 300});
}

// A code above 0 means an order is open: 12 shows the favourites as part of an open order, 0 or -1
// does not. The history button depends on whether there are orders at all, not on an open one.
void TForm_Main::UpdateOrderState() {
  CurrentOrderId_ = static_cast<int>(Dm_.OpenOrderCode());
  Favourites_->ShowOrderState(CurrentOrderId_ > 0);
  Toolbar_->OrderHistory()->setEnabled(Dm_.HasOrders());
}

// A failed login leaves the previous status text standing; the caller learns of it only from the
// result.
bool TForm_Main::ConnectServer() {
  const auto connection = Session_.ConnectServer();
  if (connection.LoggedIn)
    Toolbar_->FtpStatus()->setText(Text(connection.StatusText));
  return connection.LoggedIn;
}

void TForm_Main::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // FirstActivation_ stays true until FormActivate has finished, so ActivationQueued_ is what
  // stops another show event in the meantime from queuing it a second time.
  if (FirstActivation_ && !ActivationQueued_) {
    ActivationQueued_ = true;
    // After the window is on screen, so the service window opens over it.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
  }
}

void TForm_Main::FormActivate() {
  TC_->SetDirectory({});
  TC_->Rescan();
  // Done before the service window opens, so the open orders already carry the new prices when the
  // user starts working.
  if (Context_.PriceUpdatePending)
    Dm_.RepriceOpenOrders(orders::PriceListFiles(Context_.IdentityFolder));
  btnSelectServizioClick();
  FirstActivation_ = false;
  // A keyboard starts on the proofs.
  TC_->setFocus();
}

void TForm_Main::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  // The text starts at the left edge of a centred block 1008 pixels wide: a 1920 pixel window
  // gives (1920 - 1008) / 2 = 456. A narrower window would give a negative margin, which becomes
  // 0.
  const int margin = (width() - kFooterCentredWidth) / 2;
  Footer_->setContentsMargins(margin > 1 ? margin : 0, 0, 0, 0);
}

void TForm_Main::keyPressEvent(QKeyEvent* event) {
  // A dialog closes on Escape; the main window does not.
  if (event->key() == Qt::Key_Escape)
    return;
  TLocalizedForm::keyPressEvent(event);
}

void TForm_Main::closeEvent(QCloseEvent* event) {
  // The background run is stopped before the logout, so that it is not still working when the
  // session leaves the server.
  StopBulk();
  Session_.Logout();
  TLocalizedForm::closeEvent(event);
}

bool TForm_Main::event(QEvent* event) {
  const bool ftpMessage = event->type() == MsgFtpConnect || event->type() == MsgFtpDisconnect;
  // The client is the running transfer's: the message is taken once it ends.
  if (ftpMessage && TransferRunning()) {
    // The type is copied because the event itself is gone when the timer fires. The new event
    // passes through this same check, so the message is put off by 200 ms at a time until no
    // transfer runs.
    const auto type = event->type();
    QTimer::singleShot(kFtpMessageRetryMs, this, [this, type] { QCoreApplication::postEvent(this, new QEvent(type)); });
    return true;
  }
  if (event->type() == MsgFtpConnect) {
    ConnectServer();
    return true;
  }
  if (event->type() == MsgFtpDisconnect) {
    Session_.Logout();
    return true;
  }
  return TLocalizedForm::event(event);
}

void TForm_Main::SetThumbSize(int tag) {
  // Tags index kSizes, so tag 1 gives 192 x 192. A tag outside 0 to 2 leaves the size alone and
  // only repaints.
  if (tag >= 0 && tag < 3) {
    TC_->SetThumbWidth(TMainToolbar::kSizes[tag]);
    TC_->SetThumbHeight(TMainToolbar::kSizes[tag]);
  }
  TC_->update();
}

} // namespace quorvi::ui
