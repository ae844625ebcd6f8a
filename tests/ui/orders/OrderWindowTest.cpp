// The order window on an activated identity of the demo studio, against the local studio
// servers: its tabs and start page, the summary and general-data pages, a closed order,
// the price-list warning, the keyboard, and the main window's order button.
#include "ui/orders/OrderWindow.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/IdentitySession.h"
#include "core/customer/ServiceDownload.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/OrderNumber.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderSummary.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "ui/app/Aiuto.h"
#include "ui/app/DesktopOpen.h"
#include "ui/app/InputString.h"
#include "ui/app/MsgBox.h"
#include "ui/app/MsgBoxPanel.h"
#include "ui/followup/ConfirmPayment.h"
#include "ui/followup/OrderHistory.h"
#include "ui/info/About.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/GeneralDataPage.h"
#include "ui/orders/OrderColumn.h"
#include "ui/orders/SelectFotoLibro.h"
#include "ui/orders/SummaryPage.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ThumbControl.h"
#include "ui/viewer/ZoomPreferiti.h"

#include "core/customer/CustomerFixture.h"
#include "studio/OrderDump.h"
#include "support/PdfText.h"
#include "ui/DemoPackages.h"
#include "ui/LanguageScope.h"
#include "ui/WindowWatcher.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quorvi;

namespace {

// The space handed to OpenOrder; CheckTabs expects the window to take exactly this size.
constexpr int kWidth = 1280, kHeight = 760;

// Catches the payment page instead of a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  // Qt finds the slot by its name at run time, so Open must stay a slot taking a QUrl and the
  // class needs Q_OBJECT; that is why the .moc file is included at the end. The handler covers
  // https addresses only.
  UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open"); }
  // Qt keeps a bare pointer to the handler, so it has to be withdrawn before the object is gone.
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
  QList<QUrl> Urls;
public slots:
  void Open(const QUrl& url) { Urls << url; }
};

// Drives the real order window over a real database. OpenIdentity prepares the identity, its
// service, the favourites and the customer; Show opens the window; the test then clicks and reads
// results from widgets and, through Scalar and OrderField, from the tables. Modal windows block
// the click that opens them, so their handling is given to Watcher beforehand. The members are
// public because CheckTabs, a free function, uses them.
class OrderWindowTest : public test::CustomerServers {
public:
  using test::CustomerServers::Context;

  // Activates the identity and downloads its service; the first proofs get their image.
  void OpenIdentity(const std::string& identity, const std::string& service, int favourites = 6) {
    // The order of the steps counts: the service can be activated only once the identity is open,
    // its record exists only after that, and the database object is built on the context these
    // steps have filled. An ASSERT in here leaves this function only, and the test goes on.
    ActivateAndOpen(identity);
    Context.TakeIdentityOptions();
    ASSERT_TRUE(customer::ActivateService(Context, service).Ok);
    ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
    const files::ServiceRecord& record = (*Context.Services)[0].second;
    Context.TakeServiceOptions(record);
    Dm = std::make_unique<db::Tdm_Main>(Context);
    // The call gives a true value when something went wrong, so false is the good result.
    ASSERT_FALSE(Database().OpenDatabase());
    files::TDataFile package(Context.ProofsFolder / record.PhotoPackage);
    for (int i = 1; i <= favourites; ++i) {
      Database().AddFavourite(record, test::PhotoNumber(i));
      // Photos 1 to 3 alone get an image; favourites from the fourth on exist without one. With
      // the default of 6 favourites that makes three with a picture and three without.
      if (i <= 3) {
        const auto packed = files::Deflate(studio::EncodeJpeg(test::DemoProof(i, 900, 600), 85));
        package.Write("IMAGE", test::PhotoNumber(i), packed.data(), packed.size());
      }
    }
    // Ordering starts from the checked favourites, so they are all checked here. Tests that need
    // an empty column uncheck them again with 0.
    Database().SetAllChecked(1);
    db::Execute(Database().Db(),
                "INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, CELLULARE,"
                " EMAIL, NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST, NAZIONEDEST)"
                " VALUES ('Anna', 'Bianchi', 'Via Roma 1', '43100', 'Parma', 'PR', 'Italia', '333 0000000',"
                " 'anna@example.org', 'Luca', 'Neri', 'Via Po 2', '20100', 'Milano', 'MI', 'Italia')");
    // Ends the changes made above, so the window starts from committed favourites and customer
    // data.
    Database().CommitRetaining();
  }

  ui::TForm_Ordini& Show(int64_t code = -1) {
    // The new window is built before the old one is destroyed by the assignment. Whoever needs the
    // old one gone first must reset Window, as ShowClosedOrder does. The default code of -1 opens
    // a new order.
    Window = std::make_unique<ui::TForm_Ordini>(*Dm, Context);
    Window->OpenOrder(code, kWidth, kHeight);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return *Window;
  }

  // An order with a video, closed, shown again on its summary page.
  ui::TForm_Ordini& ShowClosedOrder() {
    // Adds the video while the order is still open, since a closed one refuses changes. The first
    // window is destroyed before the row is changed, so the second reads the closed state from the
    // database as it opens. The UPDATE has no WHERE because there is just this one order.
    OpenIdentity("STUDIOLUMEN", "CERIMO26");
    const int64_t code = Show().OrderCode();
    EXPECT_TRUE(Window->Editor().Videos().AddHighlighted());
    Window.reset();
    db::Execute(Database().Db(), "UPDATE ORDINI SET CHIUSO = 1");
    Database().CommitRetaining();
    ui::TForm_Ordini& window = Show(code);
    Click(window.Tab(orders::kPageSummary));
    return window;
  }

  void Click(QAbstractButton* button) {
    // A simulated click on a hidden or disabled button would do nothing and let a test go on
    // unaware, so this is asserted first. The ASSERT ends Click alone; the caller continues and
    // fails on what the click should have changed.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    // Returns only when the button's handler has finished, modal windows included. Answers and
    // callbacks for those windows have to be registered before Click is called.
    QTest::mouseClick(button, Qt::LeftButton);
  }

  db::Value Scalar(const std::string& sql) {
    db::Statement statement(Database().Db(), sql);
    // Gives the first column of the first row, or an empty value when the query finds no row.
    return statement.Step() ? statement.Column(0) : db::Value();
  }
  // The column name goes into the SQL text as it is, so it must be a name written in the test.
  db::Value OrderFieldOf(int64_t order, const std::string& column) {
    return Scalar("SELECT " + column + " FROM ORDINI WHERE CODICE = " + std::to_string(order));
  }
  // Needs Window, which may already be hidden but not destroyed. Tests that run the main window
  // have no Window and use OrderFieldOf with a code they kept.
  db::Value OrderField(const std::string& column) { return OrderFieldOf(Window->OrderCode(), column); }

  void Shot(QWidget& widget, const QString& name) {
    // Lets pending layout and paint events run, so the picture shows the state the test has just
    // reached.
    QCoreApplication::processEvents();
    // Saving does not create the folder, so /tmp/shots has to be there or the check fails.
    EXPECT_TRUE(widget.grab().save(QStringLiteral("/tmp/shots/W_") + name + ".png"));
  }

  // Plays the user in front of modal windows: AnswerMessages lists the buttons to press on the
  // next message boxes, in order, Messages keeps the texts shown, and callbacks get windows of a
  // given type. It is declared before the windows, so it outlives them.
  test::WindowWatcher Watcher;
  // The database the windows work on: the main window's session's once it runs.
  db::Tdm_Main& Database() { return Session ? Session->Database() : *Dm; }

  // Members are destroyed in reverse order, so Window goes before the Session and the Dm it may be
  // working on. Keep Window last.
  std::unique_ptr<db::Tdm_Main> Dm;
  std::unique_ptr<customer::TIdentitySession> Session;
  std::unique_ptr<ui::TForm_Ordini> Window;
};

// The tabs of the identity's and service's options, the start page, the general-data
// page's wizard, and a tab changing the page.
void CheckTabs(OrderWindowTest& test, const std::vector<int>& hidden, int start) {
  // Show without a code makes a new order, the one row counted at the end.
  ui::TForm_Ordini& window = test.Show();
  EXPECT_EQ(window.pos(), QPoint(ui::kOrderWindowLeft, ui::kOrderWindowTop));
  EXPECT_EQ(window.size(), QSize(kWidth, kHeight));
  for (int page = 0; page < ui::TForm_Ordini::kPages; ++page) {
    // A tab is expected when its kind is not in the hidden list and the window has a page for it;
    // a kind without a page has no visible tab either.
    const bool shown = std::count(hidden.begin(), hidden.end(), page) == 0 && window.Page(page);
    EXPECT_EQ(window.Tab(page)->isVisible(), shown) << page;
  }
  // The start page is checked only where the window has such a page.
  if (window.Page(start)) {
    EXPECT_EQ(window.CurrentPage(), start);
    EXPECT_TRUE(window.Tab(start)->isChecked());
  }
  test.Click(window.Tab(orders::kPageGeneralData));
  EXPECT_EQ(window.CurrentPage(), orders::kPageGeneralData);
  EXPECT_TRUE(window.Tab(orders::kPageGeneralData)->isChecked());
  EXPECT_FALSE(window.Tab(orders::kPageSummary)->isChecked());
  const bool orderMode = test.Context.OrderMode;
  EXPECT_TRUE(window.HelpText()->text().endsWith(
      orderMode ? QString::fromUtf8("Scegli la modalità di consegna e pagamento tra quelle disponibili")
                : QStringLiteral("scegli come stampare una copia dell'ordine per consegnarlo alla scuola")));
  // The wizard opens on the page that fits the identity: 1 with delivery and payment modes, 0 with
  // the copy for the school. The help text above follows the same option.
  EXPECT_EQ(window.GeneralData()->WizardPage(), orderMode ? 1 : 0);
  // The tab of the page shown changes nothing.
  test.Click(window.Tab(orders::kPageGeneralData));
  EXPECT_EQ(window.CurrentPage(), orders::kPageGeneralData);
  EXPECT_TRUE(window.Tab(orders::kPageGeneralData)->isChecked());
  // Changing tabs must not create further orders.
  EXPECT_EQ(test.Scalar("SELECT COUNT(*) FROM ORDINI").AsInteger(), 1);
}

TEST_F(OrderWindowTest, StudioWithPhotoBooksAndVideosOpensOnPrints) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  // This identity offers no photo lists, so that tab is hidden and prints come first.
  CheckTabs(*this, {orders::kPagePhotoLists}, orders::kPagePrints);
}

TEST_F(OrderWindowTest, SchoolWithPhotoListsOpensOnTheLists) {
  OpenIdentity("SCUOLAVERDI", "RITRATTI");
  // The school has lists but neither photo books nor videos, so two tabs are hidden and the start
  // page moves to the lists.
  CheckTabs(*this, {orders::kPagePhotoBook, orders::kPageVideos}, orders::kPagePhotoLists);
}

TEST_F(OrderWindowTest, LeftColumnFollowsTheFavouritesAndZooms) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  ui::TOrderColumn& column = *window.Column();
  // OpenIdentity checked six favourites, and the column starts on the first. Its heading joins the
  // service number with the photo number.
  EXPECT_EQ(column.Counter()->text(), QStringLiteral("Foto: 1 di 6"));
  EXPECT_EQ(column.Heading()->text(), QStringLiteral("S: 20001    F: 00001"));
  EXPECT_FALSE(column.Preview()->Picture().isNull());
  // The key goes to the grid; counter and heading have to follow the row it moves to.
  QTest::keyClick(column.Grid(), Qt::Key_Down);
  EXPECT_EQ(column.Counter()->text(), QStringLiteral("Foto: 2 di 6"));
  EXPECT_EQ(column.Heading()->text(), QStringLiteral("S: 20001    F: 00002"));

  QString zoomed;
  // Registered before the click because the zoom window is modal. The label is copied out while
  // the window exists, and closing it is what lets the click return.
  test::WhenShown<ui::TForm_ZoomPreferiti>(Watcher, [&zoomed](ui::TForm_ZoomPreferiti& zoom) {
    zoomed = zoom.Label()->text();
    zoom.CloseButton()->click();
  });
  Click(column.ZoomButton());
  EXPECT_TRUE(zoomed.contains(QStringLiteral("00002"))) << zoomed.toStdString();

  // The favourites are changed behind the column's back, in the database, so it must be told to
  // refresh. With none checked the counter shows the empty text and there is nothing to zoom.
  Database().SetAllChecked(0);
  Database().CommitRetaining();
  column.Refresh();
  EXPECT_EQ(column.Counter()->text(), QStringLiteral("Preferite vuoto"));
  EXPECT_FALSE(column.ZoomButton()->isEnabled());
}

TEST_F(OrderWindowTest, SummaryShowsTotalsReadinessAndLinks) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  orders::OrderEditor& editor = window.Editor();
  // Two accessories and the service's video, as their pages add them.
  for (const char* code : {"AC01", "AC03"}) {
    // AddHighlighted takes the row the table stands on, so Locate has to succeed first. Without it
    // the same accessory could be added twice.
    ASSERT_TRUE(editor.Accessories().Table().Locate("CODFORMATO", db::Value(code)));
    ASSERT_TRUE(editor.Accessories().AddHighlighted());
  }
  // No Locate is needed here: the service's video is the row the table already stands on.
  ASSERT_TRUE(editor.Videos().AddHighlighted());
  Click(window.Tab(orders::kPageSummary));
  ui::TSummaryPage& summary = *window.Summary();
  EXPECT_EQ(summary.CountLabel(orders::kPageAccessories)->text(), QStringLiteral("2"));
  EXPECT_EQ(summary.AmountLabel(orders::kPageAccessories)->text(), QString::fromUtf8("€ 22,00"));
  EXPECT_EQ(summary.StatusText(orders::kPageAccessories)->text(), QStringLiteral("Pronto"));
  EXPECT_EQ(summary.AmountLabel(orders::kPageVideos)->text(), QString::fromUtf8("€ 25,00"));
  EXPECT_EQ(summary.StatusText(orders::kPageVideos)->text(), QStringLiteral("Pronto"));
  // Kinds the customer never ordered carry no mark and no state.
  for (int kind : {orders::kPagePrints, orders::kPagePhotoBook, orders::kPageSpecial}) {
    // A kind with nothing ordered has an empty state, as opposed to "Pronto" for the two filled
    // above.
    EXPECT_EQ(summary.StatusText(kind)->text(), QString()) << kind;
    EXPECT_TRUE(summary.StatusIcon(kind)->pixmap().isNull()) << kind;
  }
  EXPECT_FALSE(summary.StatusIcon(orders::kPageVideos)->pixmap().isNull());
  // The row is hidden, not just empty, because this identity has no photo lists.
  EXPECT_FALSE(summary.RowShown(orders::kPagePhotoLists));
  // 22,00 of accessories plus 25,00 for the video make 47,00. Pick-up in the shop adds no cost, so
  // the order total is the same.
  EXPECT_EQ(summary.GoodsTotal()->text(), QString::fromUtf8("€ 47,00"));
  EXPECT_EQ(summary.ShippingCost()->text(), QString::fromUtf8("€ 0,00"));
  EXPECT_EQ(summary.OrderTotal()->text(), QString::fromUtf8("€ 47,00"));
  EXPECT_EQ(summary.DeliveryText()->text(), QStringLiteral("Ritiro in negozio"));
  EXPECT_EQ(summary.PaymentText()->text(), QStringLiteral("Bonifico anticipato"));
  EXPECT_FALSE(summary.DeliveryPanel()->isVisible());
  EXPECT_TRUE(summary.ConfirmButton()->isEnabled());
  EXPECT_FALSE(summary.PayButton()->isVisible());
  EXPECT_EQ(summary.CustomerName()->text(), QStringLiteral("Anna Bianchi"));
  EXPECT_TRUE(summary.MailNotice()->text().contains(
      QStringLiteral("una mail di conferma con le indicazioni per effettuare il pagamento.")));
  Shot(window, QStringLiteral("summary"));

  // The note through the one-line input dialog.
  test::WhenShown<ui::TForm_InputString>(Watcher, [](ui::TForm_InputString& input) {
    input.Edit()->setText(QStringLiteral("Consegnare di sabato"));
    QTest::mouseClick(input.ApplicaButton(), Qt::LeftButton);
  });
  Click(summary.NoteButton());
  EXPECT_EQ(OrderField("NOTE").AsString(), "Consegnare di sabato");
  EXPECT_EQ(summary.Note()->text(), QStringLiteral("Consegnare di sabato"));

  // The last steps follow the page's links: details to the accessories, general data, and from
  // there back to the summary.
  Click(summary.DetailsButton(orders::kPageAccessories));
  EXPECT_EQ(window.CurrentPage(), orders::kPageAccessories);
  Click(window.Tab(orders::kPageSummary));
  Click(summary.GeneralDataButton());
  EXPECT_EQ(window.CurrentPage(), orders::kPageGeneralData);
  Click(window.GeneralData()->SummaryButton());
  EXPECT_EQ(window.CurrentPage(), orders::kPageSummary);
}

TEST_F(OrderWindowTest, ModeChosenOnTheGeneralDataPage) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPageGeneralData));
  ui::TGeneralDataPage& general = *window.GeneralData();
  EXPECT_EQ(general.CustomerName()->text(), QStringLiteral("Anna Bianchi"));
  EXPECT_EQ(general.CustomerButton()->text(), QStringLiteral("Modifica"));
  // A new order starts in mode 1, pick-up with a bank transfer paid in advance.
  EXPECT_TRUE(general.ModeButton(1)->isChecked());
  EXPECT_EQ(general.ModeLabel(2)->text(),
            QString::fromUtf8("Spedizione tramite corriere o servizio postale. Costo della spedizione € 7,90\nIl "
                              "pagamento sarà effettuato al corriere all'atto della consegna. Costo Contrassegno: € "
                              "5,00"));
  // Below 25.00 of goods the card modes are not offered.
  EXPECT_FALSE(general.ModeButton(4)->isEnabled());
  EXPECT_FALSE(general.ModeButton(5)->isEnabled());
  EXPECT_FALSE(general.DeliveryPanel()->isVisible());

  Click(general.ModeButton(2));
  // The click is written to the order at once; no save step comes between it and the database.
  EXPECT_EQ(OrderField("ORDERMODE").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(OrderField("SHIPPINGCOST").AsFloat(), 7.90);
  EXPECT_DOUBLE_EQ(OrderField("PAYCASH").AsFloat(), 5.00);
  // 7,90 for shipping plus 5,00 for cash on delivery.
  EXPECT_DOUBLE_EQ(OrderField("TOTALESPESE").AsFloat(), 12.90);
  EXPECT_TRUE(general.DeliveryPanel()->isVisible());
  // The chosen mode is set in bold, and the one chosen before has to lose it.
  EXPECT_TRUE(general.ModeButton(2)->font().bold());
  EXPECT_FALSE(general.ModeButton(1)->font().bold());
  Shot(window, QStringLiteral("general_data"));

  Click(window.Tab(orders::kPageSummary));
  ui::TSummaryPage& summary = *window.Summary();
  EXPECT_EQ(summary.PaymentText()->text(), QStringLiteral("Contrassegno"));
  EXPECT_EQ(summary.ShippingCost()->text(), QString::fromUtf8("€ 7,90"));
  EXPECT_EQ(summary.CashFee()->text(), QString::fromUtf8("€ 5,00"));
  // With no goods in the order, the extra costs alone make the total of 12,90.
  EXPECT_EQ(summary.OrderTotal()->text(), QString::fromUtf8("€ 12,90"));
  EXPECT_TRUE(summary.DeliveryPanel()->isVisible());

  // From 25.00 the card modes are offered; a card mode tells of the payment page.
  orders::OrderEditor& editor = window.Editor();
  // The video costs 25,00, exactly the minimum, so the limit itself already allows the card modes.
  ASSERT_TRUE(editor.Videos().AddHighlighted());
  // The general-data page is entered again after the video was added; the card modes that were
  // disabled there can now be clicked.
  Click(window.Tab(orders::kPageGeneralData));
  Click(general.ModeButton(5));
  EXPECT_EQ(OrderField("ORDERMODE").AsInteger(), 5);
  // The 5,00 belonged to cash on delivery and must go when the mode changes.
  EXPECT_DOUBLE_EQ(OrderField("PAYCASH").AsFloat(), 0.0);
  Click(window.Tab(orders::kPageSummary));
  EXPECT_TRUE(summary.MailNotice()->text().contains(QStringLiteral("Server Sicuro di Banca Sella.")));
}

TEST_F(OrderWindowTest, SchoolModeOffersTheCopyOfTheOrder) {
  OpenIdentity("SCUOLAVERDI", "RITRATTI");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPageGeneralData));
  ui::TGeneralDataPage& general = *window.GeneralData();
  // The school's identity has no modes of delivery: instead of an address the page offers two
  // boxes, one for a printed copy and one for a copy by mail.
  EXPECT_FALSE(general.DeliveryPanel()->isVisible());
  EXPECT_FALSE(general.PrintBox()->isChecked());
  EXPECT_TRUE(general.MailBox()->isChecked());
  // Print starts off and mail starts on, so one click on each turns the choice round: printed, not
  // mailed. The notice on the summary has to follow both.
  Click(general.PrintBox());
  Click(general.MailBox());
  EXPECT_TRUE(general.PrintBox()->font().bold());
  Shot(window, QStringLiteral("general_data_school"));
  Click(window.Tab(orders::kPageSummary));
  const QString notice = window.Summary()->MailNotice()->text();
  EXPECT_TRUE(notice.contains(QString::fromUtf8("Una copia dell'ordine verrà stampata sulla stampante predefinita")));
  // With the mail box off, the customer's address may not be named in the notice.
  EXPECT_FALSE(notice.contains(QStringLiteral("anna@example.org")));
  EXPECT_FALSE(window.Summary()->CostRows()->isVisible());
  // This identity has the photo-list page, but nothing is on a list yet, so the row has no state.
  EXPECT_EQ(window.Summary()->StatusText(orders::kPagePhotoLists)->text(), QString()) << "no list photo chosen";
  Shot(window, QStringLiteral("summary_school"));
}

TEST_F(OrderWindowTest, ClosedOrderIsReadOnlyAndCanBePaid) {
  // The order reached here was closed in the database with one video in it, and the window shows
  // its summary.
  ui::TForm_Ordini& window = ShowClosedOrder();
  ui::TSummaryPage& summary = *window.Summary();
  EXPECT_FALSE(summary.ConfirmButton()->isEnabled());
  EXPECT_FALSE(summary.NotePanel()->isEnabled());
  Click(window.Tab(orders::kPageGeneralData));
  // Whole panels are disabled, so their buttons cannot be used either.
  EXPECT_FALSE(window.GeneralData()->Wizard()->isEnabled());
  EXPECT_FALSE(window.GeneralData()->CustomerPanel()->isEnabled());

  // Any change is refused with the message.
  Watcher.AnswerMessages({ui::mrOk});
  EXPECT_FALSE(window.Editor().Videos().AddHighlighted());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0], QStringLiteral("Ordine chiuso!\n\nImpossibile effettuare modifiche!"));
  // Still the one video added before closing: the refused call changed nothing.
  EXPECT_EQ(Scalar("SELECT TOTVIDEO FROM ORDINI").AsInteger(), 1);

  // Made just before the click, and it withdraws its handler at the end of the test. Without it
  // the payment address would go to the desktop's browser.
  UrlCatcher browser;
  Click(window.Tab(orders::kPageSummary));
  Click(summary.PayButton());
  // Asserted because the next check reads the first address.
  ASSERT_EQ(browser.Urls.size(), 1);
  EXPECT_TRUE(browser.Urls[0].toString().startsWith(QString::fromStdString(Context.Settings.PaymentGateway)));
  Shot(window, QStringLiteral("summary_closed"));
}

// A print is added from the left column with its format picked in the selection window,
// as the customer does it: tab, "Aggiungi foto", a row of the price list, "Seleziona".
TEST_F(OrderWindowTest, PrintAddedWithTheFormatChosenInTheSelectionWindow) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPagePrints));
  // Finds a button by the caption the customer sees, since the page gives no accessor for it. The
  // result is null when no button has this text.
  const auto button = [&window](const QString& caption) -> QPushButton* {
    for (QPushButton* candidate : window.Page(orders::kPagePrints)->findChildren<QPushButton*>())
      if (candidate->text() == caption)
        return candidate;
    return nullptr;
  };
  QPushButton* add = button(QStringLiteral("Aggiungi foto"));
  ASSERT_NE(add, nullptr);

  QString chosen;
  test::WhenShown<ui::TForm_SelectFotoLibro>(Watcher, [&chosen](ui::TForm_SelectFotoLibro& selection) {
    // The format is read from whatever row is current after the key press, so the test does not
    // depend on a certain item in the price list. Selecting the row closes the window and lets
    // "Aggiungi foto" go on.
    QTest::keyClick(selection.List(), Qt::Key_Down);
    chosen = selection.List()->item(selection.List()->currentRow(), 0)->text();
    QTest::mouseClick(selection.SelezionaButton(), Qt::LeftButton);
  });
  Click(add);
  ASSERT_FALSE(chosen.isEmpty());
  // The line is still being edited after the format was chosen; "Salva" stores it, and then it can
  // be counted.
  Click(button(QStringLiteral("Salva")));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE").AsInteger(), 1);
  EXPECT_EQ(QString::fromStdString(Scalar("SELECT FORMATO FROM STAMPE").AsString()), chosen);
}

// "Conferma ordine" sends the order to the studio's mailbox, closes it and the window.
TEST_F(OrderWindowTest, ConfirmSendsTheOrderClosesItAndTheWindow) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
  // Read while the order is open; afterwards it serves to find the row and the two files.
  const std::string number = OrderField("NUMORDINE").AsString();
  Click(window.Tab(orders::kPageSummary));
  // Yes answers the question whether to confirm, OK closes the message that it was done.
  Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
  Click(window.Summary()->ConfirmButton());

  ASSERT_GE(Watcher.Messages.size(), 2u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith(QStringLiteral("Si vuole confermare l'ordine?")));
  EXPECT_TRUE(Watcher.Messages[1].startsWith(QStringLiteral("Ordine confermato!")));
  EXPECT_FALSE(window.isVisible());
  // Looked up by order number: the checks after the confirmation do not rely on the window, which
  // has closed.
  EXPECT_EQ(Scalar("SELECT CHIUSO FROM ORDINI WHERE NUMORDINE = '" + number + "'").AsInteger(), 1);
  EXPECT_TRUE(std::filesystem::exists(orders::OrderFilePath(Context, number)));
  EXPECT_TRUE(std::filesystem::exists(orders::OrderPdfPath(Context, number)));
}

// In English the window and its messages speak English; the order file, its PDF and the
// mails go to the studio and stay Italian, dates and amounts included.
TEST_F(OrderWindowTest, InEnglishTheCustomerReadsEnglishAndTheStudioStillGetsItalian) {
  // Has to come before the window is made, so that its texts are built in English, and lasts to
  // the end of the test, so the file, the PDF and the mails are all made while English is set.
  const test::LanguageScope english(app::Language::English);
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  EXPECT_EQ(window.windowTitle(), "Orders");
  EXPECT_EQ(window.Tab(orders::kPageSummary)->text(), "Order summary");
  ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
  const std::string number = OrderField("NUMORDINE").AsString();
  // The date in the day-month-year form the studio's papers use. It is looked for in the PDF and
  // forms part of the mails' subject.
  const std::string date = files::FormatDateDMY(OrderField("DATAORD").AsDateTime());
  Click(window.Tab(orders::kPageGeneralData));
  Shot(window, "english-general-data");
  Click(window.Tab(orders::kPageSummary));
  EXPECT_EQ(window.Summary()->ConfirmButton()->text(), "Confirm order");
  Shot(window, "english-summary");
  Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
  Click(window.Summary()->ConfirmButton());

  ASSERT_GE(Watcher.Messages.size(), 2u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith(QStringLiteral("Confirm the order?")))
      << Watcher.Messages[0].toStdString();
  EXPECT_TRUE(Watcher.Messages[1].startsWith(QStringLiteral("Order confirmed!"))) << Watcher.Messages[1].toStdString();
  const std::string pdf = test::PdfText(orders::OrderPdfPath(Context, number));
  EXPECT_NE(pdf.find("*Tutti i prezzi indicati sono I.V.A. inclusa"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find(date), std::string::npos) << pdf;
  // Italian text being there is not enough: the English wording must be missing too, or both could
  // have been printed.
  EXPECT_EQ(pdf.find("Prices"), std::string::npos) << pdf;
  // The order file is turned into JSON text so that a plain search covers all its fields at once.
  const std::string record = studio::DumpOrderFile(orders::OrderFilePath(Context, number)).dump();
  EXPECT_NE(record.find(number), std::string::npos) << record;
  for (const char* english : {"Order", "Shipping", "Collect", "Ready"})
    EXPECT_EQ(record.find(english), std::string::npos) << english << " in " << record;
  // Mails are found by their Italian subject, with the two spaces before "del". An English subject
  // would therefore leave the list empty.
  const auto mails = Servers->WaitForMails("ORDINE n. " + number + "  del " + date);
  // Without this an empty list would pass the loop below unchecked.
  ASSERT_FALSE(mails.empty());
  for (const test::StoredMail& mail : mails)
    for (const char* english : {"Order no", "Order confirmed", "Collect from", "Shipping by"})
      EXPECT_EQ(mail.Content.find(english), std::string::npos) << english << " in " << mail.File;
}

TEST_F(OrderWindowTest, OutOfDatePriceListsWarnAndAskForTheUpdate) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  // Set after the identity is open and before the window is made, which finds the lists out of
  // date on opening.
  Context.PriceListsOk = false;
  Watcher.AnswerMessages({ui::mrOk});
  ui::TForm_Ordini& window = Show();
  // The warning may come after the window is already up, so it is waited for, up to a minute.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Watcher.Messages.empty(); }, 60000));
  EXPECT_EQ(Watcher.Messages[0], QString::fromUtf8("Listini non aggiornati, non sarà possibile Confermare l'ordine!"));
  EXPECT_TRUE(window.WarningPanel()->isVisible());
  Click(window.Tab(orders::kPageSummary));
  // Orders can still be filled in, but the confirmation is blocked as the message says.
  EXPECT_FALSE(window.Summary()->ConfirmButton()->isEnabled());
  Shot(window, QStringLiteral("price_list_warning"));
  Click(window.UpdateButton());
  // The window closes with a result of its own, different from a plain close, by which its caller
  // can tell that the update was asked for.
  EXPECT_EQ(window.result(), ui::kOrderUpdateResult);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(OrderWindowTest, KeyboardReachesEveryButtonAndEscapeCloses) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPageSummary));
  // Key presses go to the focused widget, so the window has to be active and the walk needs a
  // known starting point.
  window.activateWindow();
  window.CloseButton()->setFocus();
  QSet<QWidget*> reached;
  // 200 steps are an upper bound meant to go round the whole window; passing a widget again does
  // no harm, as the set keeps it once.
  for (int step = 0; step < 200; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    // Buttons on pages that are not shown and disabled ones cannot take the focus, so they are
    // left out. isVisibleTo asks about the button within this window.
    if (button->isVisibleTo(&window) && button->isEnabled()) {
      EXPECT_TRUE(reached.contains(button)) << button->text().toStdString();
      // A screen reader needs a name for each of them.
      EXPECT_FALSE(button->accessibleName().isEmpty()) << button->text().toStdString();
    }
  }
  // Enter presses the focused button.
  window.Tab(orders::kPageGeneralData)->setFocus();
  QTest::keyClick(window.Tab(orders::kPageGeneralData), Qt::Key_Return);
  EXPECT_EQ(window.CurrentPage(), orders::kPageGeneralData);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  // Escape counts as leaving without a request, unlike the result of the update button.
  EXPECT_EQ(window.result(), ui::mrCancel);
}

// The button of the page with this caption.
QPushButton* PageButton(ui::TForm_Ordini& window, int page, const QString& caption) {
  for (QPushButton* candidate : window.Page(page)->findChildren<QPushButton*>())
    if (candidate->text() == caption)
      return candidate;
  ADD_FAILURE() << "no button " << caption.toStdString();
  return nullptr;
}

// Picks the first format of the selection window whenever it opens.
void PickFirstFormat(test::WindowWatcher& watcher) {
  test::WhenShown<ui::TForm_SelectFotoLibro>(watcher, [](ui::TForm_SelectFotoLibro& selection) {
    selection.List()->setCurrentCell(0, 0);
    QTest::mouseClick(selection.SelezionaButton(), Qt::LeftButton);
  });
}

TEST_F(OrderWindowTest, AnUnsavedLineIsAskedAboutOnClosing) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPagePrints));
  PickFirstFormat(Watcher);
  Click(PageButton(window, orders::kPagePrints, QStringLiteral("Aggiungi foto")));
  // Choosing the format starts a line that stays in editing until it is saved. This is the state
  // the closing question is about.
  ASSERT_TRUE(window.Editor().Session().Stampe().Editing());

  // Annulla keeps the window with the line as it is; Escape on the window asks too.
  Watcher.AnswerMessages({ui::mrCancel, ui::mrYes});
  Click(window.CloseButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith(QString::fromUtf8("La riga dell'ordine che stai modificando")));
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Editor().Session().Stampe().Editing());
  QTest::keyClick(&window, Qt::Key_Escape);
  // Messages add up over the test, so two means that Escape asked exactly once more.
  EXPECT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE").AsInteger(), 1) << "Si saved it";
}

TEST_F(OrderWindowTest, TypedCopiesEnableSalvaAndEnterSavesThem) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPagePrints));
  PickFirstFormat(Watcher);
  Click(PageButton(window, orders::kPagePrints, QStringLiteral("Aggiungi foto")));
  QPushButton* save = PageButton(window, orders::kPagePrints, QStringLiteral("Salva"));
  // Saves the line first, which disables the button. Only then can the typing below show that it
  // enables the button again.
  Click(save);
  ASSERT_FALSE(save->isEnabled());

  int zooms = 0;
  // The zoom window would open if Enter also pressed another button of the window. It is counted
  // and closed, so such a press ends in a failed check and not in a test that hangs.
  test::WhenShown<ui::TForm_ZoomPreferiti>(Watcher, [&zooms](ui::TForm_ZoomPreferiti& zoom) {
    ++zooms;
    zoom.close();
  });
  auto* copies = window.Page(orders::kPagePrints)->findChild<QLineEdit*>();
  ASSERT_NE(copies, nullptr);
  // The click gives the field the focus as a customer would; selecting all makes the typed digit
  // replace the number instead of adding to it.
  QTest::mouseClick(copies, Qt::LeftButton);
  copies->selectAll();
  QTest::keyClicks(copies, "7");
  EXPECT_TRUE(save->isEnabled()) << "typing is enough";
  // Enter in the field has to save the line by itself, without a click on "Salva".
  QTest::keyClick(copies, Qt::Key_Return);
  EXPECT_EQ(Scalar("SELECT NUMEROCOPIE FROM STAMPE").AsInteger(), 7);
  EXPECT_FALSE(window.Editor().Session().Stampe().Editing());
  EXPECT_EQ(zooms, 0) << "Enter pressed no other button";

  // A number typed and saved with the mouse.
  QTest::mouseClick(copies, Qt::LeftButton);
  copies->selectAll();
  QTest::keyClicks(copies, "9");
  Click(save);
  EXPECT_EQ(Scalar("SELECT NUMEROCOPIE FROM STAMPE").AsInteger(), 9);
}

TEST_F(OrderWindowTest, ACardModeWithdrawnBelowTheMinimumIsTold) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  ui::TGeneralDataPage& general = *window.GeneralData();
  Click(window.Tab(orders::kPageGeneralData));
  QLabel* minimum = nullptr;
  // The label has no accessor, so it is found by its text. That text is a shared constant, and the
  // search follows if the wording changes.
  for (QLabel* label : general.findChildren<QLabel*>())
    if (label->text() == QString::fromUtf8(orders::texts::kCardModesMinimum))
      minimum = label;
  ASSERT_NE(minimum, nullptr);
  EXPECT_TRUE(minimum->isVisible()) << "the minimum is stated beside the disabled card modes";
  ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
  // The page is left and entered again, because the video was added through the editor while the
  // page was shown.
  Click(window.Tab(orders::kPageSummary));
  Click(window.Tab(orders::kPageGeneralData));
  // The video's 25,00 reaches the minimum, so the hint goes and mode 5 can be chosen.
  EXPECT_FALSE(minimum->isVisible());
  Click(general.ModeButton(5));
  ASSERT_EQ(OrderField("ORDERMODE").AsInteger(), 5);

  Watcher.AnswerMessages({ui::mrOk});
  Click(window.Tab(orders::kPageVideos));
  // Takes the goods from 25,00 back to 0,00 while a card mode is set. The order may not keep that
  // mode, so it falls back to mode 1 and the customer is told in one message.
  Click(PageButton(window, orders::kPageVideos, QStringLiteral("Rimuovi")));
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0],
            QString::fromStdString(orders::texts::FormatText(orders::texts::kCardModeWithdrawn,
                                                             {orders::ModeInfo(db::OrderMode::ShopTransfer).Caption})));
  EXPECT_EQ(OrderField("ORDERMODE").AsInteger(), 1);
  Click(window.Tab(orders::kPageGeneralData));
  EXPECT_TRUE(minimum->isVisible());
  Shot(window, QStringLiteral("general_data_card_minimum"));
}

TEST_F(OrderWindowTest, AnEmptyOrderCannotBeConfirmed) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPageSummary));
  // A single answer is enough: the order is refused before the question whether to confirm is
  // asked.
  Watcher.AnswerMessages({ui::mrOk});
  Click(window.Summary()->ConfirmButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0], QString::fromUtf8(orders::texts::kEmptyOrder));
  EXPECT_TRUE(window.isVisible());
  // The refusal has to come before anything is written for the studio.
  EXPECT_FALSE(std::filesystem::exists(orders::OrderFilePath(Context, OrderField("NUMORDINE").AsString())));
}

TEST_F(OrderWindowTest, RemovingThePhotoBookNeedsMoreThanEnter) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  Click(window.Tab(orders::kPagePhotoBook));
  PickFirstFormat(Watcher);
  Click(PageButton(window, orders::kPagePhotoBook, QStringLiteral("Scegli")));
  ASSERT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1);
  QString asked;
  // The box is handled here and not with AnswerMessages, because the point is what a real Enter
  // key does. The key press is queued so that it arrives once the box runs its own event loop;
  // tied to the box, it is dropped if the box goes first.
  Watcher.On<ui::TForm_MsgBox>([&asked](ui::TForm_MsgBox& box) {
    asked = box.findChild<ui::TMsgBoxPanel*>()->Text();
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
  });
  Click(PageButton(window, orders::kPagePhotoBook, QStringLiteral("Rimuovi")));
  // Proves that the question was asked. The book would also still be there if the button had done
  // nothing.
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1) << "Enter answered No";
}

// The order is sent while the windows stay painted; Annulla stops it before it went.
TEST_F(OrderWindowTest, TheSendingWindowShowsTheSendAndAnnullaStopsIt) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
  Click(window.Tab(orders::kPageSummary));
  // Delays the mail server's replies by 400 ms. The send is then sure to be still running when the
  // timer below fires after 300 ms.
  test::FailureSwitches slow(nlohmann::json{{"smtp_reply_delay_ms", 400}});
  bool painted = false;
  // The callback gets other dialogs too, message boxes among them, so the sending window is picked
  // out by its object name.
  Watcher.On<QDialog>([&](QDialog& dialog) {
    if (dialog.objectName() != QStringLiteral("MailSendDialog"))
      return;
    // That the timer fires at all while the order is being sent shows that events are still
    // handled. It belongs to the dialog, so it cannot fire after the dialog is gone.
    QTimer::singleShot(300, &dialog, [&dialog, &painted, this] {
      auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblSending"));
      painted = label && label->text() == QString::fromUtf8(orders::texts::kSendingOrder) && dialog.isVisible();
      Shot(dialog, QStringLiteral("sending"));
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
    });
  });
  // Yes starts the send, OK closes the message that it was cancelled.
  Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
  Click(window.Summary()->ConfirmButton());
  EXPECT_TRUE(painted);
  ASSERT_GE(Watcher.Messages.size(), 2u);
  EXPECT_EQ(Watcher.Messages.back(), QString::fromUtf8(orders::texts::kSendCancelled));
  EXPECT_TRUE(window.isVisible());
  // A cancelled send leaves the order open and the window in place, so the customer can change it
  // or try again.
  EXPECT_EQ(OrderField("CHIUSO").AsInteger(), 0);
  EXPECT_TRUE(window.Summary()->ConfirmButton()->isEnabled()) << "the order can be sent again";
}

// Escape and the close box of the sending window ask what Annulla asks; the window itself
// closes only when the send has ended.
TEST_F(OrderWindowTest, EscapeAndTheCloseBoxOfTheSendingWindowStopTheSendToo) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  ui::TForm_Ordini& window = Show();
  ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
  Click(window.Tab(orders::kPageSummary));
  test::FailureSwitches slow(nlohmann::json{{"smtp_reply_delay_ms", 400}});
  // The callback reads and sets these by reference. It is registered once and serves both passes,
  // with escape choosing the way to close.
  bool escape = true, stillShown = false, annullaOff = false;
  Watcher.On<QDialog>([&](QDialog& dialog) {
    if (dialog.objectName() != QStringLiteral("MailSendDialog"))
      return;
    QTimer::singleShot(300, &dialog, [&] {
      if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
      else
        dialog.close();
      // Read straight after the request: the window has to stay until the send has really ended,
      // with its button disabled so that the request cannot be made twice.
      stillShown = dialog.isVisible();
      annullaOff = !dialog.findChild<QPushButton*>(QStringLiteral("btnAnnulla"))->isEnabled();
    });
  });
  for (const bool withEscape : {true, false}) {
    SCOPED_TRACE(withEscape ? "Escape" : "close box");
    escape = withEscape;
    // Reset for each pass, or the results of the first would stand in for those of the second.
    stillShown = annullaOff = false;
    Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
    Click(window.Summary()->ConfirmButton());
    EXPECT_TRUE(stillShown) << "closed before the send ended";
    EXPECT_TRUE(annullaOff) << "asked once";
    ASSERT_GE(Watcher.Messages.size(), 2u);
    // The last message is compared, since the list may hold earlier ones.
    EXPECT_EQ(Watcher.Messages.back(), QString::fromUtf8(orders::texts::kSendCancelled));
    EXPECT_EQ(OrderField("CHIUSO").AsInteger(), 0);
    EXPECT_TRUE(window.Summary()->ConfirmButton()->isEnabled());
  }
}

// Stands in for a desktop whose browser and PDF viewer never open; records what was asked.
class NoDesktopPrograms {
public:
  // DesktopOpenUrl gives a reference to the function the program opens addresses with. The current
  // one is kept first and put back by the destructor, so later tests are not affected.
  NoDesktopPrograms() : Saved_(ui::DesktopOpenUrl()) {
    // Returning false reports that nothing could be opened. The function holds a pointer to this
    // object, so the object must stay where it is while it is installed.
    ui::DesktopOpenUrl() = [this](const QUrl& url) {
      Asked.push_back(url);
      return false;
    };
  }
  ~NoDesktopPrograms() { ui::DesktopOpenUrl() = Saved_; }
  std::vector<QUrl> Asked;

private:
  std::function<bool(const QUrl&)> Saved_;
};

TEST_F(OrderWindowTest, WithoutABrowserPagaTellsAndCopiesTheAddress) {
  ui::TForm_Ordini& window = ShowClosedOrder();
  NoDesktopPrograms desktop;
  // Emptied first, so an address found there afterwards was put there by this click.
  QGuiApplication::clipboard()->clear();
  Watcher.AnswerMessages({ui::mrOk});
  Click(window.Summary()->PayButton());
  ASSERT_EQ(desktop.Asked.size(), 1u);
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(
      Watcher.Messages[0].startsWith(QString::fromUtf8("Non è stato possibile aprire la pagina per il pagamento")))
      << Watcher.Messages[0].toStdString();
  // The address copied has to be the very one that could not be opened, so the customer can paste
  // it into a browser elsewhere.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), desktop.Asked[0].toString());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QString::fromStdString(Context.Settings.PaymentGateway)));
}

TEST_F(OrderWindowTest, SchoolCopyWithoutAPrinterOffersThePdf) {
  OpenIdentity("SCUOLAVERDI", "RITRATTI");
  ui::TForm_Ordini& window = Show();
  // One photo on a list is needed, because an empty order is refused before any printing.
  ASSERT_TRUE(window.Editor().Lists().AddCurrentFavourite());
  Click(window.Tab(orders::kPageGeneralData));
  // Turns the printed copy on and the mail off, so the copy for the school depends on the printer.
  Click(window.GeneralData()->PrintBox());
  Click(window.GeneralData()->MailBox());
  Click(window.Tab(orders::kPageSummary));
  const std::string number = OrderField("NUMORDINE").AsString();
  NoDesktopPrograms desktop;
  // Confirm, then open the PDF when the printing fails; the PDF does not open either.
  Watcher.AnswerMessages({ui::mrYes, ui::mrYes, ui::mrOk, ui::mrOk});
  // The messages come in this order: the question, the failed print that offers the PDF, the PDF
  // that does not open, and the confirmation. Neither failure stops the order from being
  // confirmed.
  Click(window.Summary()->ConfirmButton());
  ASSERT_GE(Watcher.Messages.size(), 3u);
  EXPECT_EQ(Watcher.Messages[1], QString::fromUtf8(orders::texts::kNotPrinted));
  ASSERT_EQ(desktop.Asked.size(), 1u);
  EXPECT_EQ(desktop.Asked[0],
            QUrl::fromLocalFile(QString::fromStdString(orders::OrderPdfPath(Context, number).string())));
  EXPECT_TRUE(Watcher.Messages[2].startsWith(QString::fromUtf8("Non è stato possibile aprire il PDF dell'ordine")));
  EXPECT_EQ(Watcher.Messages.back(), QString::fromUtf8(orders::texts::kSchoolConfirmed));
}

// Starts from the main window instead. Window stays null here: the order window is made by the
// program and can be reached only inside a Watcher callback, which has to keep what the test needs
// and close it.
class MainOrderButtonTest : public OrderWindowTest {
protected:
  void OpenMain() {
    // The window's session opens the database again on its own connection.
    Dm.reset();
    // From here on Database() gives the session's database, so the helpers of the base class work
    // on the same data as the main window.
    Session = std::make_unique<customer::TIdentitySession>(Context);
    Main = std::make_unique<ui::TForm_Main>(*Session);
    // The main window asks for the service as it starts, so the choice has to be registered before
    // it is shown.
    test::WhenShown<ui::TForm_SelectServizio>(Watcher, [](ui::TForm_SelectServizio& w) {
      w.StringGrid()->selectRow(0);
      QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
    });
    Main->resize(1300, 850);
    Main->show();
    // The pictures are loaded after the window appears; clicking earlier would meet an empty grid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main->Grid()->Loader().Count() > 0; }, 30000));
  }

  // Clicks the order button; the order window is closed with "Chiudi" and its code kept.
  int64_t OpenAndCloseOrder() {
    // -2 means that no order window was seen. It differs from -1, the code that asks for a new
    // order.
    int64_t shown = -2;
    test::WhenShown<ui::TForm_Ordini>(Watcher, [&shown](ui::TForm_Ordini& window) {
      shown = window.OrderCode();
      QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
    });
    // Returns once the callback has closed the window, so the code is set by the time it is read.
    Click(Main->Favourites()->OrderButton());
    return shown;
  }

  // Declared in the derived class, so it is destroyed before the Session it refers to.
  std::unique_ptr<ui::TForm_Main> Main;
};

TEST_F(MainOrderButtonTest, OpensANewOrderOnceAndTheSameOrderTheSecondTime) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  OpenMain();
  ui::TFavouritesPanel& panel = *Main->Favourites();
  EXPECT_EQ(panel.OrderButton()->text(), QStringLiteral("Crea Nuovo Ordine"));
  const int64_t first = OpenAndCloseOrder();
  ASSERT_GT(first, 0);
  // Closing the window keeps the order: the main window remembers its code, changes the button's
  // caption and opens the same order at the next click.
  EXPECT_EQ(Main->CurrentOrderId(), first);
  EXPECT_EQ(panel.OrderButton()->text(), QStringLiteral("Modifica Ordine"));
  EXPECT_EQ(OpenAndCloseOrder(), first);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORDINI").AsInteger(), 1);

  // Without a checked favourite there is nothing to order from.
  Database().SetAllChecked(0);
  Database().CommitRetaining();
  // The check marks were changed in the database directly, so the grid has to read them again
  // before the button can follow.
  Main->Favourites()->Grid()->RefreshKeepPosition();
  EXPECT_FALSE(panel.OrderButton()->isEnabled());
}

TEST_F(MainOrderButtonTest, TheUpdateRequestRunsTheCheckAndMissingListsAreDownloadedAgain) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  OpenMain();
  int ended = 0;
  // Replaces what the program does to end itself for an update. The count must stay 0 to the end,
  // as neither case here has a newer version to install.
  Main->EndForUpdate = [&ended] { ++ended; };
  // The order window's "Aggiorna adesso": the check finds nothing newer.
  Context.PriceListsOk = false;
  // Messages are only collected here; no particular button is asked for.
  Watcher.AnswerMessages({});
  test::WhenShown<ui::TForm_Ordini>(
      Watcher, [](ui::TForm_Ordini& window) { QTest::mouseClick(window.UpdateButton(), Qt::LeftButton); });
  Click(Main->Favourites()->OrderButton());
  ASSERT_FALSE(Watcher.Messages.empty());
  // The request travels from the order window's result to the main window, which runs the check
  // and tells how it ended.
  EXPECT_EQ(Watcher.Messages.back(), QStringLiteral("Nessun aggiornamento disponibile"));

  // Missing lists: the information window opens on its updates page, where "Scarica
  // listini" brings them back and the order window opens again.
  Watcher.Messages.clear();
  std::filesystem::remove(Context.PriceListPath(0));
  int shownPage = -1;
  test::WhenShown<ui::TForm_About>(Watcher, [&shownPage](ui::TForm_About& about) {
    // The page is noted before anything is clicked: index 2 is the one with the updates, while the
    // title bar's button opens the window on page 0.
    shownPage = about.Notebook()->currentIndex();
    QTest::mouseClick(about.DownListiniButton(), Qt::LeftButton);
    QTest::mouseClick(about.ChiudiButton(), Qt::LeftButton);
  });
  Click(Main->Favourites()->OrderButton());
  ASSERT_EQ(Watcher.Messages.size(), 2u) << "the lists' arrival is told too";
  EXPECT_EQ(Watcher.Messages[0],
            QStringLiteral("Listini Mancanti o corrotti!\n\nÈ necessario scaricare di nuovo i listini!"));
  EXPECT_EQ(shownPage, 2);
  EXPECT_TRUE(std::filesystem::exists(Context.PriceListPath(0)));
  // With the list back in place the order window opens again without further steps.
  EXPECT_GT(OpenAndCloseOrder(), 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(MainOrderButtonTest, ItemsOfADamagedListAreReportedAndLeftOutOfTheOrderWindow) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  OpenMain();
  files::PriceListRecord damaged;
  damaged.CODFORMATO = "BAD";
  damaged.FORMATO = "Cornice rotta";
  // The negative price is what makes the item unusable. It is written into the real list file
  // after the main window is up, so it has to be noticed when the order window is asked for.
  damaged.PREZZO = -40.0;
  files::TDataFile(Context.PriceListPath(files::kAccessoryList)).Write("DATI", "BAD", damaged.ToBytes());
  Watcher.AnswerMessages({});
  // Starts as true, so a callback that never ran fails the check below just as an offered item
  // would.
  bool offered = true;
  test::WhenShown<ui::TForm_Ordini>(Watcher, [&offered](ui::TForm_Ordini& window) {
    offered = window.Editor().Accessories().Table().Locate("CODFORMATO", db::Value("BAD"));
    QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
  });
  Click(Main->Favourites()->OrderButton());
  // One message for the damaged list, naming its kind; the intact items stay usable and the window
  // still opens.
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0].toStdString(),
            orders::texts::FormatText(orders::texts::kPriceItemsLeftOut, {"accessori"}));
  EXPECT_FALSE(offered);
  EXPECT_GT(Main->CurrentOrderId(), 0) << "the order window opened";
}

// Every button of the main window and the order window's help and information lead
// to their window; an order chosen in the history opens in the order window.
TEST_F(MainOrderButtonTest, FollowUpWindowsOpenFromTheMainAndTheOrderWindow) {
  OpenIdentity("STUDIOLUMEN", "CERIMO26");
  OpenMain();
  QToolButton* history = Main->Toolbar()->OrderHistory();
  EXPECT_FALSE(history->isEnabled()) << "no orders yet";
  int64_t order = -2;
  // The whole order is made inside the callback: a video, the summary, the confirmation.
  // Confirming closes the window, so no close button is pressed here.
  test::WhenShown<ui::TForm_Ordini>(Watcher, [this, &order](ui::TForm_Ordini& window) {
    order = window.OrderCode();
    ASSERT_TRUE(window.Editor().Videos().AddHighlighted());
    QTest::mouseClick(window.Tab(orders::kPageSummary), Qt::LeftButton);
    Watcher.AnswerMessages({ui::mrYes, ui::mrOk});
    QTest::mouseClick(window.Summary()->ConfirmButton(), Qt::LeftButton);
  });
  Click(Main->Favourites()->OrderButton());
  ASSERT_EQ(OrderFieldOf(order, "CHIUSO").AsInteger(), 1);
  // A closed order is no longer the current one, so the next click on the button would begin
  // another.
  EXPECT_LE(Main->CurrentOrderId(), 0) << "the next order is a new one";
  ASSERT_TRUE(history->isEnabled());

  // The confirmed order, chosen in the history, opens read-only.
  int64_t reopened = -2;
  bool confirmable = true;
  test::WhenShown<ui::TForm_OrderHistory>(
      Watcher, [](ui::TForm_OrderHistory& w) { QTest::mouseClick(w.ApriButton(), Qt::LeftButton); });
  // Registered together with the history's callback, because opening the chosen order happens
  // within the same click on the history button.
  test::WhenShown<ui::TForm_Ordini>(Watcher, [this, &reopened, &confirmable](ui::TForm_Ordini& window) {
    reopened = window.OrderCode();
    QTest::mouseClick(window.Tab(orders::kPageSummary), Qt::LeftButton);
    confirmable = window.Summary()->ConfirmButton()->isEnabled();
    Shot(window, QStringLiteral("header_buttons"));
    // The order window's own help and information.
    test::WhenShown<ui::TForm_Aiuto>(Watcher,
                                     [](ui::TForm_Aiuto& w) { QTest::mouseClick(w.CloseButton(), Qt::LeftButton); });
    // Help and information are modal on top of the order window. Each click comes back after its
    // own callback has closed the window, so the two follow one another.
    QTest::mouseClick(window.HelpButton(), Qt::LeftButton);
    test::WhenShown<ui::TForm_About>(Watcher,
                                     [](ui::TForm_About& w) { QTest::mouseClick(w.ChiudiButton(), Qt::LeftButton); });
    QTest::mouseClick(window.InfoButton(), Qt::LeftButton);
    QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
  });
  Click(history);
  EXPECT_EQ(reopened, order);
  EXPECT_FALSE(confirmable);
  // Looking at a closed order from the history must not make it the current one.
  EXPECT_LE(Main->CurrentOrderId(), 0);

  // Each flag is set inside the callback of its window, so a button that opens nothing leaves it
  // false.
  bool payment = false, help = false, about = false;
  test::WhenShown<ui::TForm_ConfirmPayment>(Watcher, [&payment](ui::TForm_ConfirmPayment& w) {
    payment = true;
    QTest::mouseClick(w.ChiudiButton(), Qt::LeftButton);
  });
  Click(Main->Toolbar()->ConfirmPayment());
  test::WhenShown<ui::TForm_Aiuto>(Watcher, [&help](ui::TForm_Aiuto& w) {
    help = true;
    QTest::mouseClick(w.CloseButton(), Qt::LeftButton);
  });
  Click(Main->TitleBar()->HelpButton());
  test::WhenShown<ui::TForm_About>(Watcher, [&about](ui::TForm_About& w) {
    // Opened from the title bar, the information window starts on its first page.
    about = w.Notebook()->currentIndex() == 0;
    QTest::mouseClick(w.ChiudiButton(), Qt::LeftButton);
  });
  Click(Main->TitleBar()->InfoButton());
  EXPECT_TRUE(payment);
  EXPECT_TRUE(help);
  EXPECT_TRUE(about);
}

} // namespace

#include "OrderWindowTest.moc"
