/*
 * Builds and runs the order dialog: a column for the order, a strip of tabs over a stack of pages,
 * and a large preview of the current page's photo. ShowOrderWindow constructs the form, OpenOrder
 * loads the order and only then creates the pages, and exec() runs until done() sets the result.
 * The current page number lives in the editor's session, so ShowPage asks the session first and
 * the tabs, stack and preview follow its answer. Pages report edits by signals that lead to
 * OrderChanged, which refreshes the session before the widgets that show it.
 */
#include "ui/orders/OrderWindow.h"

#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/orders/OrderEditor.h"
#include "ui/app/Aiuto.h"
#include "ui/app/ImageLists.h"
#include "ui/app/MsgBox.h"
#include "ui/app/PageTabs.h"
#include "ui/app/TitleStrip.h"
#include "ui/customer/Anagrafica.h"
#include "ui/info/About.h"
#include "ui/orders/AccessoryPage.h"
#include "ui/orders/GeneralDataPage.h"
#include "ui/orders/OrderColumn.h"
#include "ui/orders/OrderConfirmation.h"
#include "ui/orders/OrderPage.h"
#include "ui/orders/PageParts.h"
#include "ui/orders/PhotoBookPage.h"
#include "ui/orders/PhotoListPage.h"
#include "ui/orders/PrintsPage.h"
#include "ui/orders/SummaryPage.h"
#include "ui/orders/VideoPage.h"
#include "ui/viewer/PictureBox.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace quorvi::ui {

namespace {

// The macro only marks the text for the translation tools; reject() looks it up when it asks, so
// the question follows the translator installed at that moment.
constexpr const char* kUnsavedRowQuestion = QT_TRANSLATE_NOOP(
    "OrderWindow", "La riga dell'ordine che stai modificando non è stata salvata.\n\nVuoi salvarla prima di chiudere?");

// Indexed by page number, so the order here must match the pages' Tag() values. A caption too many
// fails to compile, but one too few leaves a null pointer at the end of the array.
constexpr std::array<const char*, TForm_Ordini::kPages> kTabCaptions = {
    QT_TRANSLATE_NOOP("OrderWindow", "Stampe"),
    QT_TRANSLATE_NOOP("OrderWindow", "Foto libro"),
    QT_TRANSLATE_NOOP("OrderWindow", "Liste"),
    QT_TRANSLATE_NOOP("OrderWindow", "Stampe speciali"),
    QT_TRANSLATE_NOOP("OrderWindow", "Video"),
    QT_TRANSLATE_NOOP("OrderWindow", "Accessori"),
    QT_TRANSLATE_NOOP("OrderWindow", "Riepilogo ordine"),
    QT_TRANSLATE_NOOP("OrderWindow", "Dati generali")};

const char* const kPrintsHelp = QT_TRANSLATE_NOOP(
    "OrderWindow",
    "1) - Seleziona la foto da stampare dall'elenco a sinistra e clicca su Aggiungi foto\n2) - Clicca su Seleziona "
    "formato, scegli quello desiderato e indica il numero di copie\n3) - Clicca su Salva");

// The default branch serves the general data page and any number without a case of its own. There
// orderMode picks the second step: delivery and payment when true, the printed copy for the school
// when false.
QString HelpOf(int page, bool orderMode) {
  switch (page) {
  case orders::kPagePrints:
  case orders::kPageSpecial: return QCoreApplication::translate("OrderWindow", kPrintsHelp);
  case orders::kPagePhotoBook:
    return QCoreApplication::translate(
        "OrderWindow", "1) - Clicca su Scegli e seleziona il modello di fotolibro preferito\n2) - Seleziona la "
                       "foto da inserire e clicca su Aggiungi foto, fino a raggiungere il numero di foto "
                       "richiesto\n3) - Scegli dalle foto inserite quella da usare per la copertina");
  case orders::kPagePhotoLists:
    return QCoreApplication::translate(
        "OrderWindow", "Matrimoni ed eventi con numero e formato di stampe già concordato\n1) - Seleziona la "
                       "foto desiderata dall'elenco a sinistra e clicca su Aggiungi foto");
  case orders::kPageVideos:
    return QCoreApplication::translate(
        "OrderWindow", "1) - Selezionare il video tra quelli disponibili e clicca su aggiungi\n2) - Indica il "
                       "numero di copie per il video selezionato\n3) - Se previsto inserisci le note per la "
                       "personalizzazione del DVD e clicca su salva");
  case orders::kPageAccessories:
    return QCoreApplication::translate(
        "OrderWindow", "1) - Selezionare l'accessorio e clicca su Aggiungi\n2) - Indica la quantità per "
                       "l'accessorio selezionato");
  case orders::kPageSummary: return QCoreApplication::translate("OrderWindow", "Riepilogo Ordine");
  default:
    // The text is joined from two separately translated pieces, so the first step is shared by
    // both modes. "2) - " ends the first piece, and a translation has to keep it there.
    return QCoreApplication::translate("OrderWindow", "1) - Inserisci o modifica i tuoi dati personali\n2) - ") +
           (orderMode ? QCoreApplication::translate("OrderWindow",
                                                    "Scegli la modalità di consegna e pagamento tra quelle disponibili")
                      : QCoreApplication::translate(
                            "OrderWindow", "scegli come stampare una copia dell'ordine per consegnarlo alla scuola"));
  }
}

// Reads what() as UTF-8, so exception texts with accented letters must be encoded that way to show
// properly.
void ShowError(const std::exception& error) {
  MsgBox({.Caption = QStringLiteral("Quorvi"),
          .Text = QString::fromUtf8(error.what()),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 350});
}

// The checked state is bold and therefore wider than the normal one; BuildTabs reserves room for
// it using the padding and border given here, so change them together.
const QString kTabStyle =
    QStringLiteral("QPushButton { background: rgb(226, 230, 238); color: black; border: 1px solid rgb(150, 158, 174);"
                   " border-bottom: none; padding: 6px 12px; }"
                   "QPushButton:checked { background: rgb(30, 52, 100); color: white; font-weight: bold;"
                   " border: 1px solid rgb(30, 52, 100); }"
                   "QPushButton:focus { text-decoration: underline; }"
                   "QPushButton:hover:!checked { background: rgb(240, 243, 248); }");

// The window chooses its own light colours. It keeps them whole on any desktop: a dark
// system palette would otherwise mix its light texts into the light background, the
// white panels and the bands.
QPalette OrderWindowPalette() {
  const QPalette system = QApplication::palette();
  // Lightness runs from 0 to 255. A system window colour of 240 keeps the system palette, while
  // one of 40 falls below 128 and takes the style's standard palette instead.
  const QPalette from =
      system.color(QPalette::Window).lightness() >= 128 ? system : QApplication::style()->standardPalette();
  // Each colour is set one by one because a widget palette inherits whatever was not set
  // explicitly. Returning a plain copy could let the application's dark colours show through.
  // NoRole is skipped since it names no colour.
  QPalette colours;
  for (int group = 0; group < QPalette::NColorGroups; ++group)
    for (int role = 0; role < QPalette::NColorRoles; ++role)
      if (role != QPalette::NoRole)
        colours.setColor(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role),
                         from.color(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role)));
  // Without a group argument setColor covers the active, inactive and disabled groups, so the
  // background stays the same when the window loses focus.
  colours.setColor(QPalette::Window, QColor(236, 238, 243));
  return colours;
}

} // namespace

// Sets up the frame only; the pages wait for OpenOrder, because they need the order's data.
// Members initialise in the order the header declares them, so moving Prompts_ or Editor_ there
// changes whether the prompts exist when the editor receives them.
TForm_Ordini::TForm_Ordini(db::Tdm_Main& dm, app::AppContext& context, QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Dm_(dm), Context_(context),
      Prompts_(this, &context), Editor_(std::make_unique<orders::OrderEditor>(dm, context, Prompts_)) {
  // Set before the rest because the accessible name and the title strip in BuildHeader both read
  // windowTitle().
  setWindowTitle(QCoreApplication::translate("OrderWindow", "Gestione Ordini"));
  setAccessibleName(windowTitle());
  setAutoFillBackground(true);
  setPalette(OrderWindowPalette());

  Column_ = new TOrderColumn(Editor_->Session(), context.ProofsFolder, this);
  Notebook_ = new QStackedWidget(this);
  Help_ = new QLabel(this);
  Help_->setWordWrap(true);
  Help_->setStyleSheet(QStringLiteral("background: rgb(255, 251, 221); border: 1px solid rgb(214, 200, 120);"
                                      " padding: 6px; color: rgb(60, 50, 10);"));
  Preview_ = new TPictureBox(this);
  Preview_->setFixedWidth(kPreviewWidth);
  Preview_->setAccessibleName(QCoreApplication::translate("OrderWindow", "Anteprima"));
  // The column stays empty until a page shows a photo: say what it is for.
  Preview_->SetNote(QCoreApplication::translate(
      "OrderWindow", "Anteprima della foto\n\nLa foto scelta in una pagina dell'ordine si vede "
                     "qui in grande."));
  PreviewHint_ = new QLabel(this);
  PreviewHint_->setFixedWidth(kPreviewWidth);
  PreviewHint_->setAlignment(Qt::AlignCenter);
  PreviewHint_->setStyleSheet(QStringLiteral("background: black; color: rgb(255, 200, 60); padding: 4px;"));

  auto* centre = new QVBoxLayout;
  centre->setContentsMargins(6, 6, 6, 6);
  centre->setSpacing(0);
  // The warning sits above the tabs; while it is hidden the layout gives it no space and the tabs
  // move up.
  centre->addWidget(BuildWarning());
  centre->addWidget(BuildTabs());
  auto* pageFrame = new TBoxPanel(this, QColor(), QColor(30, 52, 100), 2);
  pageFrame->setObjectName("pageFrame");
  auto* pageColumn = new QVBoxLayout(pageFrame);
  pageColumn->setContentsMargins(6, 6, 6, 6);
  pageColumn->setSpacing(6);
  pageColumn->addWidget(Help_);
  // The stretch factor gives spare height to the pages, while the help text above takes what its
  // wrapped lines need.
  pageColumn->addWidget(Notebook_, 1);
  centre->addWidget(pageFrame, 1);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  body->addWidget(Column_);
  body->addLayout(centre, 1);
  auto* previewColumn = new QVBoxLayout;
  previewColumn->setSpacing(0);
  previewColumn->addWidget(Preview_, 1);
  previewColumn->addWidget(PreviewHint_);
  body->addLayout(previewColumn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(BuildHeader());
  layout->addLayout(body, 1);

  ConnectKeys();
}

// Left to Qt, child widgets would be deleted by the QWidget base destructor, which runs after this
// class's members, Editor_ included, are gone. Deleting them by hand is fine with Qt, as a deleted
// child removes itself from its parent.
TForm_Ordini::~TForm_Ordini() {
  // The pages and the column let go of the editor's data sets before it goes.
  delete Column_;
  // Summary_ and GeneralData_ point to pages that are also held here, so they are freed by this
  // loop and must not be deleted again. Deleting an empty slot does nothing.
  for (TOrderPage*& page : Pages_) {
    delete page;
    page = nullptr;
  }
}

// The window is frameless, so this row stands in for the system title bar and supplies the close
// button.
QWidget* TForm_Ordini::BuildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Title_ = new TTitleStrip(header);
  Title_->SetText(windowTitle());
  btnAiuto_ = new QPushButton(ToolbarIcons().Icon(tiHelp), QCoreApplication::translate("OrderWindow", "Aiuto"), header);
  btnAiuto_->setAccessibleName(btnAiuto_->text());
  btnInfo_ = new QPushButton(ToolbarIcons().Icon(tiInfo), {}, header);
  btnInfo_->setToolTip(QCoreApplication::translate("OrderWindow", "Informazioni su Quorvi"));
  btnInfo_->setAccessibleName(btnInfo_->toolTip());
  btnChiudi_ = new QPushButton(QCoreApplication::translate("OrderWindow", "Chiudi"), header);
  btnChiudi_->setAccessibleName(btnChiudi_->text());
  row->addWidget(Title_, 1);
  for (QPushButton* button : {btnAiuto_, btnInfo_, btnChiudi_}) {
    button->setFixedHeight(TTitleStrip::kHeight);
    row->addWidget(button);
  }
  connect(btnAiuto_, &QPushButton::clicked, this, [this] { ShowAiuto(Context_, this); });
  connect(btnInfo_, &QPushButton::clicked, this, [this] { ShowInformation(); });
  // Goes through reject() rather than done(), so that a row still being edited is asked about
  // first.
  connect(btnChiudi_, &QPushButton::clicked, this, &TForm_Ordini::reject);
  return header;
}

// Makes a tab for each page number, including pages this order will not show; OpenOrder hides
// those later, once the session can tell which are visible.
QWidget* TForm_Ordini::BuildTabs() {
  auto* strip = new QWidget(this);
  MarkAsPageTabList(*strip);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (int page = 0; page < kPages; ++page) {
    auto* tab = new QPushButton(strip);
    MarkAsPageTab(*tab);
    tab->setText(QCoreApplication::translate("OrderWindow", kTabCaptions[static_cast<size_t>(page)]));
    tab->setCheckable(true);
    tab->setStyleSheet(kTabStyle);
    // Room for the caption in any state of the tab's style.
    QFont bold = tab->font();
    bold.setBold(true);
    // The 32 pixels cover the style's 12 of padding and 1 of border on each side, 26 in all, with
    // 6 to spare. Measuring the bold font keeps the strip from shifting when the selection moves.
    tab->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(tab->text()) + 32);
    tab->setAccessibleName(tab->text());
    // The page number is captured by value, so each tab keeps its own; a reference to the loop
    // variable would be dangling by the time of a click.
    connect(tab, &QPushButton::clicked, this, [this, page] { ShowPage(page); });
    Tabs_[static_cast<size_t>(page)] = tab;
    row->addWidget(tab);
  }
  row->addStretch(1);
  return strip;
}

// Always built, even when the price lists are current, because ShowInformation may have to show or
// hide it later.
QWidget* TForm_Ordini::BuildWarning() {
  Warning_ = new TBoxPanel(this, QColor(255, 236, 232), QColor(200, 60, 40));
  Warning_->setObjectName("warning");
  auto* row = new QHBoxLayout(Warning_);
  row->setContentsMargins(8, 6, 8, 6);
  auto* texts = new QVBoxLayout;
  auto* title = new QLabel(QCoreApplication::translate("OrderWindow", "Attenzione!"), Warning_);
  title->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(180, 30, 20);"));
  // The carriage returns are removed after the lookup, not from the literal: the literal is the
  // translation key and must match the catalogue exactly.
  auto* text = new QLabel(
      QCoreApplication::translate(
          "OrderWindow", "I listini non sono aggiornati.\r\nPer poter proseguire e confermare l'ordine è necessario "
                         "aggiornarli.\r\nClicca su \"Aggiorna adesso\" per chiudere l'ordine e avviare \r\nla "
                         "procedura di aggiornamento.")
          .remove('\r'),
      Warning_);
  text->setWordWrap(true);
  texts->addWidget(title);
  texts->addWidget(text);
  btnAggiorna_ = new QPushButton(QCoreApplication::translate("OrderWindow", "Aggiorna adesso"), Warning_);
  btnAggiorna_->setAccessibleName(btnAggiorna_->text());
  row->addLayout(texts, 1);
  row->addWidget(btnAggiorna_, 0, Qt::AlignVCenter);
  // Ends exec() with a result of its own, which ShowOrderWindow returns, so the caller can tell
  // this exit from an ordinary close.
  connect(btnAggiorna_, &QPushButton::clicked, this, [this] { done(kOrderUpdateResult); });
  Warning_->setVisible(!Context_.PriceListsOk);
  return Warning_;
}

// The order of the AddPage calls sets only the order in the stack. Pages are found by their Tag(),
// and the stack is switched by widget, so neither depends on a stack index.
void TForm_Ordini::BuildPages() {
  orders::OrderEditor& editor = *Editor_;
  Summary_ = new TSummaryPage(editor, Notebook_);
  GeneralData_ = new TGeneralDataPage(editor, Notebook_);
  AddPage(new TPrintsPage(editor, orders::PrintKind::Prints, Notebook_));
  AddPage(new TPhotoBookPage(editor, Notebook_));
  AddPage(new TPhotoListPage(editor, Notebook_));
  AddPage(new TPrintsPage(editor, orders::PrintKind::Special, Notebook_));
  AddPage(new TVideoPage(editor, Notebook_));
  AddPage(new TAccessoryPage(editor, Notebook_));
  AddPage(Summary_);
  AddPage(GeneralData_);
  // The customer window needs the database and context, which the form holds, so the page gets a
  // callback instead. The choice comes back through the reference parameter.
  GeneralData_->ChooseCustomer = [this](int64_t current, int64_t& chosen) {
    return ShowAnagrafica(Dm_, Context_, current, chosen, this);
  };
  // Pages ask for a change of page by signal and never switch the stack themselves, so the
  // session's decision in ShowPage applies to these requests as it does to tab clicks.
  connect(Summary_, &TSummaryPage::ShowPageRequested, this, [this](int page) { ShowPage(page); });
  connect(Summary_, &TSummaryPage::ConfirmRequested, this, [this] { ConfirmOrder(); });
  connect(GeneralData_, &TGeneralDataPage::ShowPageRequested, this, [this](int page) { ShowPage(page); });
  // The choices are made on the general data page but kept by the summary as well, because
  // ConfirmOrder reads them from there.
  connect(GeneralData_, &TGeneralDataPage::SchoolChoicesChanged, Summary_,
          [this](bool print, bool mail) { Summary_->SetSchoolChoices(print, mail); });
}

// Tag() is used directly as the index, so it must lie between 0 and kPages - 1 and be unique: a
// second page with the same tag would replace the first in Pages_.
void TForm_Ordini::AddPage(TOrderPage* page) {
  Pages_[static_cast<size_t>(page->Tag())] = page;
  Notebook_->addWidget(page);
  // A page in the background may change its photo without disturbing the preview; its picture is
  // fetched when ShowPage brings it to the front.
  connect(page, &TOrderPage::PreviewChanged, this, [this, page] {
    if (page->Tag() == CurrentPage())
      ShowPreview();
  });
  connect(page, &TOrderPage::OrderChanged, this, [this, page] { OrderChanged(page); });
}

// Must run before exec(), as it creates the pages and picks the first one.
void TForm_Ordini::OpenOrder(int64_t code, int width, int height) {
  setGeometry(kOrderWindowLeft, kOrderWindowTop, width, height);
  // Deliberately outside Guarded: a failure here travels up to ShowOrderWindow, which reports it
  // and never opens the window.
  Editor_->OpenOrder(code);
  // The pages read the order's data sets from their start.
  if (!Summary_) {
    // Summary_ doubles as the sign that the pages exist, so a second call on the same form opens
    // another order in the same pages without connecting their signals twice.
    BuildPages();
    ChainFocus();
  }
  orders::OrderSession& session = Editor_->Session();
  for (int page = 0; page < kPages; ++page)
    Tabs_[static_cast<size_t>(page)]->setVisible(session.PageVisible(page) && Pages_[static_cast<size_t>(page)]);
  Column_->Refresh();
  // The session may refuse the page, so the focus below goes by CurrentPage() and not by the page
  // requested here.
  ShowPage(session.StartPage());
  // The customer starts on the tab of the page shown: arrows go on to the others, Tab
  // into the page.
  if (CurrentPage() >= 0 && CurrentPage() < kPages)
    Tabs_[static_cast<size_t>(CurrentPage())]->setFocus(Qt::OtherFocusReason);
}

// With a push button focused the key goes on to the base class, so that button can still answer
// it. Two codes are tested because Qt reports the keypad's key as Key_Enter and the main one as
// Key_Return.
void TForm_Ordini::keyPressEvent(QKeyEvent* event) {
  // Enter belongs to what has the focus: a field that did not take it must not press a
  // button of the window that happens to be its default.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !qobject_cast<QPushButton*>(QApplication::focusWidget())) {
    event->accept();
    return;
  }
  TLocalizedForm::keyPressEvent(event);
}

// Chooses the colours again when the desktop changes theme while the window is open. setPalette
// sends this widget PaletteChange, not ApplicationPaletteChange, so the call does not trigger
// itself.
void TForm_Ordini::changeEvent(QEvent* event) {
  TLocalizedForm::changeEvent(event);
  if (event->type() == QEvent::ApplicationPaletteChange)
    setPalette(OrderWindowPalette());
}

int64_t TForm_Ordini::OrderCode() const {
  return Editor_->OrderCode();
}

// Read from the session each time and not cached, so the window cannot disagree with it. Callers
// that index Pages_ or Tabs_ with the value need it to be within range.
int TForm_Ordini::CurrentPage() const {
  return Editor_->Session().State().CurrentPage;
}

// Returns whether the session accepted the page. A number out of range, an empty slot, a refusal
// and an exception all give false and leave the stack on the page it had; in the last case the
// assignment to shown is never reached.
bool TForm_Ordini::ShowPage(int page) {
  bool shown = false;
  TOrderPage* target = page >= 0 && page < kPages ? Pages_[static_cast<size_t>(page)] : nullptr;
  if (target)
    Guarded([&] { shown = Editor_->Session().ShowPage(page); });
  if (shown) {
    Help_->setText(HelpOf(page, Context_.OrderMode));
    // Guarded apart from the session's step: if the refresh throws, the error is shown but the
    // page still comes up, matching the session, which has already moved to it.
    Guarded([target] { target->Refresh(); });
    Notebook_->setCurrentWidget(target);
    ShowPreview();
  }
  // Runs after a refusal too. A checkable button toggles itself before its click is handled, so a
  // refused tab must be unchecked again, and a click on the current tab must check it again.
  MarkTabs();
  return shown;
}

// Touches only the tabs whose state differs. Going from page 0 to page 6 unchecks one and checks
// the other, and the rest send no event to the screen reader.
void TForm_Ordini::MarkTabs() {
  const int current = CurrentPage();
  for (int page = 0; page < kPages; ++page) {
    QPushButton* tab = Tabs_[static_cast<size_t>(page)];
    if (tab->isChecked() == (page == current))
      continue;
    tab->setChecked(page == current);
    // A screen reader hears which tab is the selected one now.
    QAccessible::State changed;
    // The state in this event is a mask of what changed, not the new value, so selected is set
    // both for the tab gaining the selection and for the one losing it.
    changed.selected = true;
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
  }
}

// Without a valid current page it passes an empty image and hint, which clears what the previous
// page left behind.
void TForm_Ordini::ShowPreview() {
  const int current = CurrentPage();
  TOrderPage* page = current >= 0 && current < kPages ? Pages_[static_cast<size_t>(current)] : nullptr;
  Preview_->SetPicture(page ? page->Preview() : QImage());
  PreviewHint_->setText(page ? page->PreviewHint() : QString());
}

// The session is refreshed first because the column reads from it. A change from a background page
// stops after the column. On the summary or general data page both are refreshed, since a change
// in one can show in the other.
void TForm_Ordini::OrderChanged(TOrderPage* page) {
  Guarded([this, page] {
    Editor_->Session().RefreshOrder();
    Column_->Refresh();
    if (page->Tag() != CurrentPage())
      return;
    if (page == Summary_ || page == GeneralData_) {
      Summary_->Refresh();
      GeneralData_->Refresh();
    }
  });
  // Outside the guarded step, so the preview is brought up to date even when a refresh above
  // failed.
  ShowPreview();
}

void TForm_Ordini::ShowInformation() {
  // The caller's window keeps the connection the information window may change.
  const int result = ShowAbout(Context_, Dm_, parentWidget(), false, this);
  // Yes from the information window asks for the order to be closed. Going through reject() still
  // lets the customer save a pending row or stay.
  if (result == mrYes) {
    reject();
    return;
  }
  // New price lists may have re-priced this order's rows; a row being edited stays as it is.
  Warning_->setVisible(!Context_.PriceListsOk);
  Guarded([this] {
    orders::OrderSession& session = Editor_->Session();
    // Only open data sets can be reread. If one refresh throws, the loop ends there and the
    // remaining sets keep the rows they had.
    for (db::DataSet* rows : {&session.Stampe(), &session.Special(), &session.FotoLibri(), &session.Accessori()})
      if (rows->Active() && !rows->Editing())
        rows->Refresh();
  });
  if (TOrderPage* page = Pages_[static_cast<size_t>(CurrentPage())])
    OrderChanged(page);
}

// The flag stays false if the confirmation throws, so an error, like a refusal, leaves the window
// open and refreshes the order on screen.
void TForm_Ordini::ConfirmOrder() {
  bool confirmed = false;
  Guarded([&] {
    confirmed = ConfirmFromWindow(this, *Editor_, Summary_->SchoolChoices()) == orders::ConfirmResult::Confirmed;
  });
  if (confirmed) {
    // A confirmed order closes by the same path as the close button, so the window's result is
    // mrCancel here as well and does not tell the caller about the confirmation.
    reject();
    return;
  }
  OrderChanged(Summary_);
}

// Qt does not support exceptions passing through its signal handling, so steps that may throw are
// run here. The step runs at once, which makes capturing locals by reference sound. After an
// exception the rest of the step is skipped; callers that need to know set a flag as its last
// action.
void TForm_Ordini::Guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

// Asks about each page with an unsaved row in turn, and closes only when all are settled. With
// rows pending on two pages, Yes and then Annulla saves the first row and keeps the window open;
// the first answer is not undone.
void TForm_Ordini::reject() {
  for (TOrderPage* page : Pages_) {
    if (!page || !page->HasUnsavedRow())
      continue;
    const int answer = MsgBox({.Caption = QStringLiteral("Quorvi"),
                               .Text = QCoreApplication::translate("OrderWindow", kUnsavedRowQuestion),
                               .Icon = MsgIcon::Question,
                               .DefaultResult = mrYes,
                               .Width = 350,
                               .ShowAnnulla = true,
                               .ShowOk = false,
                               .ShowNo = true,
                               .ShowSi = true});
    if (answer == mrCancel)
      return;
    // A save that does not succeed keeps the window open, so the customer can correct the row
    // instead of losing it.
    if (answer == mrYes && !page->SaveUnsavedRow())
      return;
    if (answer == mrNo)
      page->DiscardUnsavedRow();
  }
  done(mrCancel);
}

// A window can receive several show events, for instance after being hidden and shown again;
// Activated_ limits the notice to the first.
void TForm_Ordini::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (Activated_)
    return;
  Activated_ = true;
  // The zero timer puts the message off until the event loop runs again, as a box opened here
  // would block in the middle of showing the window. Passing the form as context cancels the call
  // if the form is destroyed first.
  if (!Context_.PriceListsOk)
    QTimer::singleShot(0, this, [] {
      MsgBox(
          {.Caption = QStringLiteral("Quorvi"),
           .Text = QCoreApplication::translate("OrderWindow", "Listini non aggiornati, non sarà possibile Confermare "
                                                              "l'ordine!"),
           .Icon = MsgIcon::Attention,
           .DefaultResult = mrOk,
           .Width = 350});
    });
}

// Creates the form, runs it and returns its result. orderCode is both input and output; if an
// exception ends the call before the window closes, it keeps the caller's value and the result is
// mrCancel.
int ShowOrderWindow(db::Tdm_Main& dm, app::AppContext& context, int64_t& orderCode, int width, int height,
                    QWidget* parent) {
  try {
    TForm_Ordini form(dm, context, parent);
    form.OpenOrder(orderCode, width, height);
    const int result = form.exec();
    // Read back after exec() because the editor's code may no longer be the one passed in, and
    // before the form and its editor are destroyed.
    orderCode = form.OrderCode();
    return result;
  } catch (const std::exception& error) {
    ShowError(error);
    return mrCancel;
  }
}

} // namespace quorvi::ui
