/*
 * Builds a frameless dialog with three pages (information, credits, updates) and runs the commands
 * started from it. The tab buttons, their group ids and the stacked pages share one index, and
 * ShowPage keeps them in step. The update check, price list download, connection setting and order
 * list all pass through RunCommand, which refuses a second command while one is running and turns
 * exceptions into a message box. Progress of a download comes back through hooks that update the
 * step label and the bar. The constructor creates the shared controls first, then the pages, and
 * fills in texts and key order last.
 */
#include "ui/info/About.h"

#include "core/app/AppContext.h"
#include "core/app/DiagnosticLog.h"
#include "core/db/Schema.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "core/net/PriceListDownload.h"
#include "core/net/Startup.h"
#include "core/net/UpdateApply.h"
#include "core/net/UpdateProgress.h"
#include "core/orders/PriceList.h"
#include "ui/app/Aiuto.h"
#include "ui/app/ButtonKeys.h"
#include "ui/app/FitWindow.h"
#include "ui/app/ImageLists.h"
#include "ui/app/MainEvents.h"
#include "ui/app/MsgBox.h"
#include "ui/app/PageTabs.h"
#include "ui/app/TitleStrip.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WaitCursor.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/info/NumOrdSend.h"
#include "ui/net/UpdateWindow.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorvi::ui {

namespace {

// Sizes the download's result array, its step text and the test for a total failure, so these
// change together.
constexpr int kPriceLists = 4;
// Marks the buttons that are the window's tabs.

const char* const kTitle = QT_TRANSLATE_NOOP("About", "Informazioni su Quorvi");
const char* const kUpdateCaption = QT_TRANSLATE_NOOP("About", "Aggiornamenti Quorvi");

// Name and Use are looked up for translation when the page is built; names without a translation
// entry, such as those of libraries, come back unchanged. Url is used as it stands, both as link
// target and as visible text.
struct Credit {
  const char* Name;
  const char* Use;
  const char* Url;
};

// The icons are our own SVG drawings, rendered by Qt SVG; the rest is what the program
// is built on.
constexpr Credit kCredits[] = {
    {QT_TRANSLATE_NOOP("About", "Icone di Quorvi"),
     QT_TRANSLATE_NOOP("About", "disegnate per il programma, rese con Qt SVG"),
     "https://doc.qt.io/qt-6/qtsvg-index.html"},
    {"Qt 6", QT_TRANSLATE_NOOP("About", "finestre, stampa e anteprime"), "https://www.qt.io"},
    {"SQLite", QT_TRANSLATE_NOOP("About", "archivio di preferite e ordini"), "https://www.sqlite.org"},
    {"SQLiteCpp", QT_TRANSLATE_NOOP("About", "accesso all'archivio"), "https://github.com/SRombauts/SQLiteCpp"},
    {"libcurl", QT_TRANSLATE_NOOP("About", "collegamenti FTP e invio delle e-mail"), "https://curl.se"},
    {"OpenSSL", QT_TRANSLATE_NOOP("About", "connessioni sicure e firme degli aggiornamenti"),
     "https://www.openssl.org"},
    {"libjpeg-turbo", QT_TRANSLATE_NOOP("About", "lettura delle foto"), "https://libjpeg-turbo.org"},
    {"zlib", QT_TRANSLATE_NOOP("About", "compressione dei provini"), "https://zlib.net"},
    {"stb", QT_TRANSLATE_NOOP("About", "ridimensionamento delle miniature"), "https://github.com/nothings/stb"},
    {"inih", QT_TRANSLATE_NOOP("About", "file di impostazioni"), "https://github.com/benhoyt/inih"},
    {"Liberation Fonts", QT_TRANSLATE_NOOP("About", "caratteri dei riepiloghi"),
     "https://github.com/liberationfonts/liberation-fonts"},
};

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Works on a copy, so the caller's font is untouched. The font must have its size in points: a
// 10-point font with scale 1.5 becomes 15 points, while one sized in pixels reports -1 here and
// cannot be scaled.
QFont Bold(QFont font, qreal scale = 1.0) {
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * scale);
  return font;
}

QPushButton* CommandButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // In a dialog an auto-default button takes over the Enter key when it gets the focus. Turning
  // this off leaves Enter to the default button chosen in the constructor.
  button->setAutoDefault(false);
  // A text with a hint of 100 pixels gets the common width of 130; one of 140 gets 156, so longer
  // translations still have a margin.
  button->setMinimumWidth(qMax(130, button->sizeHint().width() + 16));
  return button;
}

// The update window names the lists "Listino 1".."Listino 5".
QString ListName(int index) {
  return QCoreApplication::translate("About", "Listino %1").arg(index + 1);
}

void ShowMessage(const QString& caption, const QString& text, MsgIcon icon, int width) {
  TArrowWhileAsking arrow;
  MsgBox({.Caption = caption, .Text = text, .Icon = icon, .DefaultResult = mrOk, .Width = width});
}

// Runs the action when the scope is left, by return or by exception. Copying is disabled so the
// action cannot run twice. The action must not throw, because an exception leaving a destructor
// ends the program.
template <class F> class ScopeExit {
public:
  explicit ScopeExit(F action) : Action_(std::move(action)) {}
  ~ScopeExit() { Action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

private:
  F Action_;
};

} // namespace

QString DatabaseVersionText(int version) {
  return QCoreApplication::translate("About", "Database #: %1.0").arg(version);
}

// Takes zero-based list indexes and keeps their order in the text. {0, 2} reads "Listino 1 e
// Listino 3", and {0, 1, 3} reads "Listino 1, Listino 2 e Listino 4". An empty vector gives an
// empty text; four entries give the general message without names, so the indexes must not repeat.
QString PriceListFailureText(const std::vector<int>& failed) {
  if (failed.empty())
    return {};
  const QString advice =
      QCoreApplication::translate("About", " Verifica la connessione a internet e riprova più tardi.");
  if (failed.size() == static_cast<size_t>(kPriceLists))
    return QCoreApplication::translate(
               "About", "Non è stato possibile scaricare i listini: quelli già presenti non sono stati modificati.") +
           advice;
  QStringList names;
  for (int index : failed)
    names << ListName(index);
  // The last name is taken off because it is joined with " e " instead of a comma. At least one
  // name exists here, since the empty case has already returned.
  const QString last = names.takeLast();
  const QString listed =
      names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QCoreApplication::translate("About", " e ") + last;
  return QCoreApplication::translate("About", "Non è stato possibile scaricare %1: %2.")
             .arg(listed,
                  failed.size() == 1
                      ? QCoreApplication::translate("About", "il listino già presente non è stato modificato")
                      : QCoreApplication::translate("About", "i listini già presenti non sono stati modificati")) +
         advice;
}

// Returns a reference to the one shared function, so assigning to the result replaces how links
// are opened. The links look it up at the moment of the click, so a replacement also works for a
// window already built.
std::function<void(const QUrl&)>& AboutOpenUrl() {
  static std::function<void(const QUrl&)> hook = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return hook;
}

// The member controls are created before the body runs because the page builders, FormCreate and
// ConnectKeys all use them. Without an endForUpdate function, starting the setup ends the
// application's event loop with exit code 1.
TForm_About::TForm_About(app::AppContext& context, db::Tdm_Main& dm, QWidget* mainWindow, QWidget* parent,
                         std::function<void()> endForUpdate)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Context_(context), Dm_(dm), MainWindow_(mainWindow),
      EndForUpdate_(endForUpdate ? std::move(endForUpdate) : [] { QCoreApplication::exit(1); }),
      TabGroup_(new QButtonGroup(this)), Pages_(new QStackedWidget(this)), ProgramVersionLabel_(new QLabel(this)),
      DatabaseVersionLabel_(new QLabel(this)), lblAuthor_(new QLabel(this)), lblDiagnosticLog_(new QLabel(this)),
      btnUpdate_(CommandButton(QCoreApplication::translate("About", "Cerca aggiornamenti"), "btnUpdate", this)),
      btnDownListini_(CommandButton(QCoreApplication::translate("About", "Scarica listini"), "btnDownListini", this)),
      lblStep_(new QLabel(this)), ProgressBar_(new QProgressBar(this)),
      btnOrdini_(CommandButton(QCoreApplication::translate("About", "Ordini..."), "btnSendListaOrdini", this)),
      btnImpostaFTP_(CommandButton(QCoreApplication::translate("About", "Impostazioni..."), "btnImpostaFTP", this)),
      CloseButton_(CommandButton(QCoreApplication::translate("About", "Chiudi"), "btnChiudi1", this)) {
  setObjectName("TForm_About");
  setWindowTitle(QCoreApplication::translate("About", kTitle));
  setWindowIcon(ProgramIcon());

  auto* strip = new TTitleStrip(this);
  strip->SetText(QCoreApplication::translate("About", kTitle));

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  icon->setAccessibleName(QCoreApplication::translate("About", "Icona di Quorvi"));
  auto* title = new QLabel(QCoreApplication::translate("About", kTitle), this);
  title->setObjectName("lblTitle");
  title->setFont(Bold(title->font(), 1.5));
  auto* subtitle = new QLabel(QCoreApplication::translate("About", "Visualizzatore di provini fotografici"), this);
  subtitle->setObjectName("lblSubtitle");
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(title);
  titles->addWidget(subtitle);
  auto* band = new QHBoxLayout;
  band->setContentsMargins(16, 12, 16, 8);
  band->setSpacing(12);
  band->addWidget(icon);
  band->addLayout(titles, 1);

  const QString tabNames[] = {QCoreApplication::translate("About", "Informazioni"),
                              QCoreApplication::translate("About", "Ringraziamenti"),
                              QCoreApplication::translate("About", "Aggiornamenti")};
  auto* tabRow = new QHBoxLayout;
  tabRow->setSpacing(4);
  for (int tag = 0; tag < 3; ++tag) {
    auto* tab = new QPushButton(tabNames[tag], this);
    tab->setObjectName(QStringLiteral("tab%1").arg(tag));
    tab->setCheckable(true);
    tab->setAutoDefault(false);
    tab->setMinimumWidth(110);
    MarkAsPageTab(*tab);
    // The pressed tab reads bold, as the page it shows is the current one.
    connect(tab, &QPushButton::toggled, tab, [tab](bool checked) {
      QFont font = tab->font();
      font.setBold(checked);
      tab->setFont(font);
    });
    // The tag becomes the button's group id and so the page number that idClicked hands to
    // ShowPage. The signal reports clicks and not setChecked, so ShowPage can check a tab without
    // calling itself again.
    TabGroup_->addButton(tab, tag);
    Tabs_[static_cast<size_t>(tag)] = tab;
    tabRow->addWidget(tab);
  }
  tabRow->addStretch();
  tabRow->addWidget(btnOrdini_);
  connect(TabGroup_, &QButtonGroup::idClicked, this, &TForm_About::ShowPage);

  Pages_->setObjectName("Notebook1");
  Pages_->setFrameShape(QFrame::StyledPanel);
  // The order of these three calls fixes the page numbers. ConnectKeys looks for links on page 1,
  // and ShowAbout opens the updates as page 2.
  Pages_->addWidget(BuildInfoPage());
  Pages_->addWidget(BuildCreditsPage());
  Pages_->addWidget(BuildUpdatesPage());

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnImpostaFTP_);
  bottom->addStretch();
  bottom->addWidget(CloseButton_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 4, 16, 14);
  body->setSpacing(8);
  body->addLayout(tabRow);
  body->addWidget(Pages_, 1);
  body->addLayout(bottom);
  auto* column = new QVBoxLayout(this);
  // The one-pixel margin keeps the child widgets off the border drawn in paintEvent.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(strip);
  column->addLayout(band);
  column->addLayout(body, 1);

  connect(btnUpdate_, &QPushButton::clicked, this, &TForm_About::btnUpdateClick);
  connect(btnDownListini_, &QPushButton::clicked, this, &TForm_About::btnDownListiniClick);
  connect(btnImpostaFTP_, &QPushButton::clicked, this, &TForm_About::btnImpostaFTPClick);
  connect(btnOrdini_, &QPushButton::clicked, this, &TForm_About::btnSendListaOrdiniClick);
  connect(CloseButton_, &QPushButton::clicked, this, [this] { done(mrCancel); });
  CloseButton_->setDefault(true);

  // Runs after the pages exist, because ShowPage ignores an index outside the stack. ConnectKeys
  // needs the credit links already built, and the size is fitted last, when the labels hold their
  // final texts.
  FormCreate();
  ConnectKeys();
  ResizeToFit(*this, {560, 440});
}

void TForm_About::ConnectKeys() {
  // Tab follows the window from the tabs down; a page's own controls come between.
  std::vector<QWidget*> chain{Tabs_[0], Tabs_[1], Tabs_[2], btnOrdini_, lblDiagnosticLog_};
  // Takes the links in the order they were created, which is the order of the credits from top to
  // bottom. Labels without keyboard links, such as names and uses, are left out.
  for (QLabel* link : Pages_->widget(1)->findChildren<QLabel*>())
    if (link->textInteractionFlags() & Qt::LinksAccessibleByKeyboard)
      chain.push_back(link);
  chain.insert(chain.end(), {btnUpdate_, btnDownListini_, btnImpostaFTP_, CloseButton_});
  // setTabOrder links two widgets at a time, so the chain is built from its start, each call
  // continuing from the widget placed before.
  for (size_t i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);

  // The pages as a tab widget turns them; the arrows on a tab do it too (its group).
  const auto turn = [this](int step) {
    // Adding the page count before the remainder keeps a backward step from going negative: from
    // page 0, (0 - 1 + 3) % 3 gives 2, and from page 2 a forward step gives 0. During a running
    // command the keys do nothing.
    if (!Running())
      ShowPage((Pages_->currentIndex() + step + Pages_->count()) % Pages_->count());
  };
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(1); });
  // Qt reports Tab pressed with Shift as Key_Backtab, so the backward shortcut is built with that
  // key.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(-1); });
  // The letters come from the Italian captions (Cerca, Scarica, Ordini, Impostazioni) and stay the
  // same when the captions are translated.
  AddButtonKey(btnUpdate_, QKeySequence(Qt::ALT | Qt::Key_C));
  AddButtonKey(btnDownListini_, QKeySequence(Qt::ALT | Qt::Key_S));
  AddButtonKey(btnOrdini_, QKeySequence(Qt::ALT | Qt::Key_O));
  AddButtonKey(btnImpostaFTP_, QKeySequence(Qt::ALT | Qt::Key_I));
  AddGuideKey(this, Context_);
}

QWidget* TForm_About::BuildInfoPage() {
  auto* page = new QWidget(this);
  page->setObjectName("pgInfo");
  auto* icon = new QLabel(page);
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  icon->setAccessibleName(QCoreApplication::translate("About", "Icona di Quorvi"));
  icon->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(QCoreApplication::translate("About", "Visualizzatore provini fotografici"), page);
  name->setObjectName("lblProgram");
  name->setFont(Bold(name->font(), 1.2));
  ProgramVersionLabel_->setObjectName("Label5");
  DatabaseVersionLabel_->setObjectName("Label6");
  lblAuthor_->setObjectName("lblAuthor");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(8);
  column->addStretch();
  column->addWidget(icon);
  lblDiagnosticLog_->setObjectName("lblDiagnosticLog");
  lblDiagnosticLog_->setWordWrap(true);
  // The label shows a file path, so its text can be selected and copied by mouse or keyboard.
  lblDiagnosticLog_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  for (QLabel* label : {name, ProgramVersionLabel_, DatabaseVersionLabel_, lblAuthor_, lblDiagnosticLog_}) {
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  }
  column->addStretch();
  return page;
}

QWidget* TForm_About::BuildCreditsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("pgCredits");
  auto* intro =
      WrappedLabel(QCoreApplication::translate("About", "Un ringraziamento agli autori dei progetti liberi con cui è "
                                                        "realizzato Quorvi:"),
                   page);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(3);
  int row = 0;
  // A credit takes two grid rows, with the link below its use: the fourth, with row 3, fills grid
  // rows 6 and 7. The same counter numbers the link's object name.
  for (const Credit& credit : kCredits) {
    auto* name = new QLabel(QCoreApplication::translate("About", credit.Name), page);
    name->setFont(Bold(name->font()));
    auto* use = new QLabel(QCoreApplication::translate("About", credit.Use), page);
    const QString url = QString::fromUtf8(credit.Url);
    // Both %1 markers are filled by the one argument. The address is escaped because it lands
    // inside an attribute as well as in the visible text.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()), page);
    link->setObjectName(QStringLiteral("lblLink%1").arg(row));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off the label only emits linkActivated, which sends the address through
    // AboutOpenUrl. If it were on, Qt would open the link itself and pass the replaceable function
    // by.
    link->setOpenExternalLinks(false);
    link->setToolTip(url);
    connect(link, &QLabel::linkActivated, this, [](const QString& address) { AboutOpenUrl()(QUrl(address)); });
    grid->addWidget(name, 2 * row, 0);
    grid->addWidget(use, 2 * row, 1);
    grid->addWidget(link, 2 * row + 1, 1);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(8);
  column->addWidget(intro);
  column->addLayout(grid);
  column->addStretch();
  return page;
}

QWidget* TForm_About::BuildUpdatesPage() {
  auto* page = new QWidget(this);
  page->setObjectName("pgUpdates");
  auto* checkText =
      WrappedLabel(QCoreApplication::translate("About", "Controlla se sono disponibili nuovi aggiornamenti."), page);
  auto* listText =
      WrappedLabel(QCoreApplication::translate("About", "Scarica i listini per l'identità attiva. I listini presenti "
                                                        "saranno sovrascritti."),
                   page);
  // These controls were created as children of the window. Moving them to the page makes them
  // appear and disappear with it.
  btnUpdate_->setParent(page);
  btnDownListini_->setParent(page);
  lblStep_->setParent(page);
  lblStep_->setObjectName("lblStep");
  // Reserves room for the widest expected step text while the label is still empty, so the bar
  // beside it doesn't shift as the step changes.
  lblStep_->setMinimumWidth(lblStep_->fontMetrics().horizontalAdvance(QCoreApplication::translate("About", "4 di 4")) +
                            8);
  ProgressBar_->setParent(page);
  ProgressBar_->setObjectName("ProgressBar");
  // The bar counts in thousandths, the unit in which the download callback reports.
  ProgressBar_->setRange(0, 1000);
  ProgressBar_->setTextVisible(false);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(18);
  grid->addWidget(checkText, 0, 0);
  grid->addWidget(btnUpdate_, 0, 1, Qt::AlignTop);
  grid->addWidget(listText, 1, 0);
  grid->addWidget(btnDownListini_, 1, 1, Qt::AlignTop);
  grid->setColumnStretch(0, 1);
  auto* progress = new QHBoxLayout;
  progress->addWidget(lblStep_);
  progress->addWidget(ProgressBar_, 1);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  column->addLayout(grid);
  column->addSpacing(18);
  column->addLayout(progress);
  column->addStretch();
  ShowDownloadProgress(false);
  return page;
}

void TForm_About::FormCreate() {
  ShowPage(0);
  ProgramVersionLabel_->setText(QCoreApplication::translate("About", "Versione #: ") +
                                QString::fromStdString(Context_.ProgramVersion));
  // Reading the version needs an open database. With a closed one the schema version known to the
  // program is shown instead, so the window can still be built.
  const int version = Dm_.SQLite3Con().IsOpen() ? Dm_.ReadUserVersion() : db::kCurrentDatabaseVersion;
  DatabaseVersionLabel_->setText(DatabaseVersionText(version));
  lblAuthor_->setText(QCoreApplication::translate("About", "Autore: ") +
                      QString::fromStdString(Context_.Settings.StudioAuthor));
  lblDiagnosticLog_->setText(
      QCoreApplication::translate("About", "Registro dei collegamenti per l'assistenza dello studio:\n") +
      QString::fromStdString((Context_.DataFolder / app::kDiagnosticLogName).string()));
}

// Brings the checked tab and the visible page to the same index. An index outside the stack leaves
// both as they were.
void TForm_About::ShowPage(int index) {
  if (index < 0 || index >= Pages_->count())
    return;
  QPushButton* tab = Tabs_[static_cast<size_t>(index)];
  // A page turned by key keeps the keyboard on the tabs.
  const bool onTabs = std::find(Tabs_.begin(), Tabs_.end(), focusWidget()) != Tabs_.end();
  // The group is exclusive, so checking this tab unchecks the previous one, and their toggled
  // handlers switch the bold type.
  tab->setChecked(true);
  Pages_->setCurrentIndex(index);
  if (onTabs)
    tab->setFocus();
}

bool TForm_About::Running() const {
  return TTransferRun::Running(this);
}

// A call made while another command is running is dropped, not queued, since events handled during
// a transfer could otherwise start a second one. The run object lives until the function ends, so
// it still exists while the error box is open. A failing command leaves the window open.
void TForm_About::RunCommand(const std::function<void(TTransferRun& run)>& command) {
  if (Running())
    return;
  TTransferRun run(this);
  try {
    command(run);
  } catch (const std::exception& error) {
    ShowMessage(QStringLiteral("Quorvi"), QString::fromUtf8(error.what()), MsgIcon::Error, 300);
  }
}

void TForm_About::btnUpdateClick() {
  RunCommand([this](TTransferRun& run) {
    // Declared outside the inner block so that the wait cursor object is gone before a message or
    // the update window opens.
    bool offered = false;
    {
      TWaitCursor wait;
      run.KeepResponsive();
      offered = net::CheckForUpdates(Context_);
    }
    if (!offered) {
      ShowMessage(QCoreApplication::translate("About", kUpdateCaption),
                  QCoreApplication::translate("About", "Nessun aggiornamento disponibile"), MsgIcon::Information, 300);
      return;
    }
    // Starting the setup calls the end function first and then closes the window with mrYes. An
    // applied update keeps the window open and reprices open orders from the active identity's
    // lists when a price update is pending. Other results need nothing more.
    const int result = ShowUpdate(this, Context_);
    if (result == net::kUpdateStartSetup) {
      EndForUpdate_();
      done(mrYes);
    } else if (result == net::kUpdateApplied && Context_.PriceUpdatePending) {
      Dm_.RepriceOpenOrders(orders::PriceListFiles(Context_.IdentityFolder));
    }
  });
}

// Clears the text and the bar whether showing or hiding, so a new download doesn't begin with the
// last values of the previous one.
void TForm_About::ShowDownloadProgress(bool visible) {
  lblStep_->clear();
  ProgressBar_->setValue(0);
  lblStep_->setVisible(visible);
  ProgressBar_->setVisible(visible);
}

void TForm_About::btnDownListiniClick() {
  RunCommand([this](TTransferRun& run) {
    // Filled inside the block below but used after it. Leaving the block hides the progress line
    // and ends the wait cursor before the result message opens.
    std::vector<int> failed;
    {
      TWaitCursor wait;
      ShowDownloadProgress(true);
      // Hidden again however the download ends.
      const ScopeExit hide([this] { ShowDownloadProgress(false); });
      // The callback and the hooks below hold references to local variables, so they must not be
      // used after this block. A value of 999 takes the KeepResponsive path, and 1000 takes
      // ShowNow.
      net::DownloadProgress progress([this, &run](int permille, const std::string&) {
        ProgressBar_->setValue(permille);
        // A full bar is seen, however fast the list came.
        if (permille >= 1000)
          run.ShowNow();
        else
          run.KeepResponsive();
      });
      // Starts as all false, so a list that is never reported counts as failed. With true for
      // lists 0 and 1, false for 2 and no report for 3, the failures are 2 and 3.
      std::array<bool, kPriceLists> arrived{};
      net::PriceListHooks hooks;
      // Called with a zero-based index: 2 shows as "3 di 4". The bar goes back to zero and the
      // list's size is handed to progress, against which the coming data is measured.
      hooks.OnList = [this, &progress, &run](int index, int64_t size) {
        lblStep_->setText(QCoreApplication::translate("About", "%1 di %2").arg(index + 1).arg(kPriceLists));
        ProgressBar_->setValue(0);
        progress.SetSize(size);
        run.ShowNow();
      };
      hooks.OnListDone = [&arrived](int index, bool retrieved) {
        // The index comes from the caller and goes straight into a fixed array, so values outside
        // it are ignored.
        if (index >= 0 && index < kPriceLists)
          arrived[static_cast<size_t>(index)] = retrieved;
      };
      hooks.OnStatus = progress.Hook();
      // An exception from here skips both messages below and is shown by RunCommand; the progress
      // line is still hidden on the way out.
      net::DownloadPriceLists(Context_, Context_.ActiveIdentityCode, Context_.ServerConfig.Passive != 0, hooks);
      // Collects the failures in ascending order, the order in which PriceListFailureText names
      // them.
      for (int index = 0; index < kPriceLists; ++index)
        if (!arrived[static_cast<size_t>(index)])
          failed.push_back(index);
    }
    if (!failed.empty())
      ShowMessage(QStringLiteral("Quorvi"), PriceListFailureText(failed), MsgIcon::Attention, 360);
    else
      ShowMessage(QStringLiteral("Quorvi"),
                  QCoreApplication::translate("About", "Listini scaricati: i prezzi sono aggiornati."),
                  MsgIcon::Information, 300);
  });
}

// Returns false both for read-only data, where no write is tried, and for a failed write. Catching
// the exception here lets the caller go on with the new mode instead of ending in RunCommand's
// error box.
bool TForm_About::SaveServerConfig() {
  if (Context_.MainDataReadOnly)
    return false;
  try {
    files::WriteConfig(Context_.MainDataFile, Context_.ServerConfig);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TForm_About::btnImpostaFTPClick() {
  RunCommand([this](TTransferRun&) {
    // Any nonzero value counts as passive. The comparison is between the two modes, so confirming
    // without a change returns early and causes neither a write nor a reconnection.
    const bool before = Context_.ServerConfig.Passive != 0;
    bool passive = before;
    if (ShowConnectionMode(this, QString::fromStdString(Context_.Settings.StudioName), passive) != mrOk ||
        passive == before)
      return;
    // The new mode holds for this session even when it cannot be kept for the next one.
    Context_.ServerConfig.Passive = passive ? 1 : 0;
    // A failed save is reported but doesn't stop the reconnection below.
    if (!SaveServerConfig())
      ShowMessage(QStringLiteral("Quorvi"),
                  QCoreApplication::translate(
                      "About", "Non è stato possibile salvare la modalità di collegamento: vale solo fino alla "
                               "chiusura di Quorvi."),
                  MsgIcon::Attention, 320);
    if (MainWindow_) {
      // Posted events wait for the event loop, which takes ownership of them and delivers equal
      // priorities in posting order, so the disconnection comes before the new connection. Without
      // a main window the setting changes but no reconnection is requested.
      QCoreApplication::postEvent(MainWindow_, new QEvent(MsgFtpDisconnect));
      QCoreApplication::postEvent(MainWindow_, new QEvent(MsgFtpConnect));
    }
  });
}

void TForm_About::btnSendListaOrdiniClick() {
  RunCommand([this](TTransferRun&) { ShowNumOrdSend(Dm_, Context_, this); });
}

// Escape and a close request both arrive here in a dialog, so a running command keeps the window
// open. Otherwise it ends with mrCancel, the same result as the close button.
void TForm_About::reject() {
  if (!Running())
    done(mrCancel);
}

void TForm_About::paintEvent(QPaintEvent* event) {
  TLocalizedForm::paintEvent(event);
  // Without a window frame a thin border keeps it apart from the window below.
  QPainter painter(this);
  painter.setPen(QColor(57, 93, 150));
  // drawRect reaches one pixel past the rectangle's size, so without the reduction the right and
  // bottom lines would fall outside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm_About::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // The keyboard starts on the tab of the page shown.
  if (QAbstractButton* tab = TabGroup_->checkedButton())
    tab->setFocus();
  // Centres on the part of the primary screen free of taskbars, not on the parent window. Without
  // a screen the position is left alone.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// The page is chosen before exec, so showEvent finds the updates tab checked and gives it the
// focus. The caller can tell a started setup by the result mrYes.
int ShowAbout(app::AppContext& context, db::Tdm_Main& dm, QWidget* mainWindow, bool updatesPage, QWidget* parent,
              std::function<void()> endForUpdate) {
  TForm_About form(context, dm, mainWindow, parent, std::move(endForUpdate));
  if (updatesPage)
    form.ShowPage(2);
  return form.exec();
}

} // namespace quorvi::ui
