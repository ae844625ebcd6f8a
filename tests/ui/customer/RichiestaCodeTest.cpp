/*
 * Drives the first-start window in both its roles: sending the customer's data to ask for a code,
 * and activating the program with the code received. The customer stored in MainDataFile decides
 * which role is open, so the activation tests write one before the form is built, while the
 * request tests start without. Requests are judged by the stored customer, the page shown and the
 * mail received; activations by the files left behind and the result, 1 for success and 2 for
 * cancel. Modal windows are answered through WhenModal, queued before the call that opens them
 * because that call blocks.
 */
#include "ui/customer/RichiestaCode.h"

#include "core/customer/CodeRequest.h"
#include "core/net/FtpTransfer.h"
#include "core/net/MailFailure.h"

#include "ui/customer/ConnectionMode.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/Informativa.h"

#include "../Screenshot.h"
#include "CustomerWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace quorvi;
using namespace quorvi::ui;
namespace fs = std::filesystem;
using RichiestaCodeTest = test::CustomerWindows;

namespace {

// Reads the object name of the current page, which the tests compare with pgAttiva, pgOk and
// pgErrore.
QString PageName(const TForm_RichiestaCode& form) {
  return form.Pages()->currentWidget()->objectName();
}

// Typed key by key; text beyond ASCII, which QTest cannot type, is inserted.
void TypeInto(QLineEdit* edit, const std::string& text) {
  edit->setFocus();
  const QString typed = QString::fromStdString(text);
  for (const QChar c : typed) {
    // In "Scuola Verdi è qui" the è is U+00E8, above the ASCII range, and goes in through
    // insert(); the other characters arrive as real key presses.
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      edit->insert(c);
  }
}

// Expects empty fields, as TypeInto adds at the cursor and replaces nothing. The numbers in the
// edit names do not follow the order of the data: Edit7 is the last name, between Edit1 and Edit2.
// The consent is left alone, so a caller that wants to send must also click AccettoButton.
void TypeCustomer(TCustomerFields& f, const files::UserReference& c) {
  TypeInto(f.Edit("Edit1"), c.FirstName);
  TypeInto(f.Edit("Edit7"), c.LastName);
  TypeInto(f.Edit("Edit2"), c.Phone);
  TypeInto(f.Edit("Edit3"), c.Mobile);
  TypeInto(f.Edit("Edit4"), c.Email);
  TypeInto(f.Edit("Edit5"), c.ServiceReference);
  TypeInto(f.Edit("Edit8"), c.IdentityName);
}

} // namespace

TEST_F(RichiestaCodeTest, FirstStartSendsTheRequestOnceAllDataAndTheConsentAreThere) {
  TForm_RichiestaCode form(Context);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TCustomerFields& f = *form.Fields();
  // "Attivazione" is the title once a customer is stored; with none, the window is in its request
  // role and the code field is disabled.
  EXPECT_NE(form.windowTitle(), "Attivazione");
  EXPECT_EQ(PageName(form), "pgAttiva");
  EXPECT_FALSE(form.CodeEdit()->isEnabled());
  // Consent starts as refused, so the customer has to give it by an explicit click.
  EXPECT_TRUE(form.NonAccettoButton()->isChecked());
  EXPECT_FALSE(form.InviaButton()->isEnabled());
  EXPECT_EQ(form.PrivacyLink()->text().contains("Leggi la nota informativa"), true);
  // The limits are checked before typing, since a longer value would be cut in the field and no
  // longer match the stored customer or the mail.
  const std::pair<const char*, int> lengths[] = {{"Edit1", 80}, {"Edit7", 80},  {"Edit2", 40}, {"Edit3", 40},
                                                 {"Edit4", 80}, {"Edit5", 160}, {"Edit8", 160}};
  for (const auto& [name, length] : lengths)
    EXPECT_EQ(f.Edit(name)->maxLength(), length) << name;

  files::UserReference customer = Customer();
  customer.ServiceReference = test::Unique("F");
  customer.IdentityName = "Scuola Verdi è qui";
  TypeCustomer(f, customer);
  EXPECT_FALSE(form.InviaButton()->isEnabled()); // no consent yet
  QTest::mouseClick(form.AccettoButton(), Qt::LeftButton);
  EXPECT_TRUE(form.InviaButton()->isEnabled());
  // With the consent given, emptying one required field must disable the button again, and
  // refilling it must bring it back.
  f.Edit("Edit3")->clear();
  EXPECT_FALSE(form.InviaButton()->isEnabled());
  TypeInto(f.Edit("Edit3"), customer.Mobile);
  ASSERT_TRUE(form.InviaButton()->isEnabled());
  test::SaveScreenshot(form, "RichiestaCode-request");

  QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  ASSERT_EQ(PageName(form), "pgOk");
  EXPECT_TRUE(form.InviaButton()->isHidden());
  EXPECT_EQ(form.AnnullaButton()->text(), "Chiudi");
  EXPECT_EQ(form.SentText()->text(),
            "La tua richiesta è stata inviata correttamente.\n \nA breve riceverai sulla tua mail anna@example.org i "
            "codici di attivazione.\n \nSarà sufficiente riavviare Quorvi, inserirli nei rispettivi campi e completare "
            "l'installazione.");
  test::SaveScreenshot(form, "RichiestaCode-sent");

  // Sending also stores the customer, which is what opens the activation role at the next start.
  const files::UserReference stored = files::ReadUserReference(Context.MainDataFile);
  EXPECT_EQ(stored.ServiceReference, customer.ServiceReference);
  EXPECT_EQ(stored.IdentityName, customer.IdentityName);
  const std::string mail = test::RequestMail(customer.ServiceReference);
  EXPECT_NE(mail.find("Subject: RICHIESTA CODICE ATTIVAZIONE"), std::string::npos);
  // The body is compared as Windows-1252 bytes: the è of the identity name is C3 A8 in UTF-8 and
  // must reach the studio as the single byte E8.
  EXPECT_NE(mail.find(test::ExpectedRequestBody(customer, "")), std::string::npos) << mail;

  // Closing after a sent request still gives 2, because no code has been activated yet.
  QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton);
  EXPECT_EQ(form.result(), 2);
}

TEST_F(RichiestaCodeTest, TheLinkShowsThePrivacyNoticeWithTheStudiosContacts) {
  // Distinct values for each setting, so that finding them in the notice proves that it was filled
  // from the studio's settings.
  Context.Settings.StudioName = "Foto Rossi";
  Context.Settings.StudioPhone = "0521 123456";
  Context.Settings.StudioContact = "privacy@fotorossi.example";
  Context.Settings.StudioAddress = "Via Verdi 3, 43121 Parma";
  TForm_RichiestaCode form(Context);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  bool shown = false;
  // The click on the link stays inside the notice's modal loop until the answer closes it, so the
  // locals captured by reference are still alive when the lambda runs.
  test::WhenModal([&](QWidget* modal) {
    auto* notice = qobject_cast<TForm_Informativa*>(modal);
    ASSERT_NE(notice, nullptr);
    shown = true;
    EXPECT_TRUE(notice->windowFlags() & Qt::FramelessWindowHint);
    const auto labels = notice->findChildren<QLabel*>();
    const auto hasLabel = [&](const QString& text) {
      return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    EXPECT_TRUE(hasLabel("Foto Rossi"));
    EXPECT_TRUE(hasLabel("Informativa sulla tutela dei dati personali"));
    EXPECT_TRUE(notice->Text()->isReadOnly());
    const QString text = notice->Text()->toPlainText();
    for (const char* part : {"art. 13 del D. Lgs. 196/2003", "Foto Rossi informa", "art. 7", "0521 123456",
                             "privacy@fotorossi.example", "Via Verdi 3, 43121 Parma", "legale rappresentante"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    test::SaveScreenshot(*notice, "Informativa");
    QTest::mouseClick(notice->ChiudiButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form.PrivacyLink(), Qt::LeftButton, {}, form.PrivacyLink()->rect().center());
  // Catches a link that opens nothing, in which case the answer may not have run at all.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(form.isVisible());
}

// Whatever the width of the notice, the studio's phone number stays on one line.
TEST(PrivacyNotice, ThePhoneNumberIsNeverSplitAcrossLines) {
  app::StudioSettings studio;
  studio.StudioName = "Foto Rossi";
  studio.StudioPhone = "+39 0521-123 456";
  TForm_Informativa notice(studio);
  notice.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
  QTextDocument* document = notice.Text()->document();
  // The notice swaps the breakable characters of the number: spaces become no-break spaces
  // (U+00A0) and the hyphen becomes a non-breaking one (U+2011). A search for the plain "+39
  // 0521-123 456" would not find it.
  const QString shown = QStringLiteral("+39\u00a00521\u2011123\u00a0456");
  QTextBlock block = document->begin();
  // Stops at the paragraph with the number, or at an invalid block when the document has none,
  // which the next assertion reports.
  while (block.isValid() && !block.text().contains(shown))
    block = block.next();
  ASSERT_TRUE(block.isValid());
  // Positions count from the start of the block, as the line lookup needs. The number has 16
  // characters, so `last` is `first` + 15.
  const int first = static_cast<int>(block.text().indexOf(shown));
  const int last = first + static_cast<int>(shown.size()) - 1;
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
  ASSERT_NE(layout, nullptr);
  // From 260 to 760 in steps of 4 gives 126 widths, which moves the line breaks through many
  // places around the number.
  for (int width = 260; width <= 760; width += 4) {
    notice.resize(width, 400);
    QCoreApplication::processEvents();
    // A plain text layout works out its blocks on demand, so the lines have to be forced after the
    // resize has been processed and before they are read.
    layout->ensureBlockLayout(block);
    // On a paragraph of a single line both ends would trivially agree and the check below would
    // prove nothing.
    ASSERT_GT(block.layout()->lineCount(), 1) << width;
    EXPECT_EQ(block.layout()->lineForTextPosition(first).lineNumber(),
              block.layout()->lineForTextPosition(last).lineNumber())
        << "at width " << width;
  }
  notice.resize(404, 400);
  test::SaveScreenshot(notice, "Informativa-narrow");
}

TEST_F(RichiestaCodeTest, ARefusedRequestShowsTheErrorPageAndCanBeSentAgain) {
  TForm_RichiestaCode form(Context);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  files::UserReference customer = Customer();
  customer.ServiceReference = test::Unique("E");
  TypeCustomer(*form.Fields(), customer);
  QTest::mouseClick(form.AccettoButton(), Qt::LeftButton);
  {
    // The refusal covers just the first click; leaving the block restores normal service for the
    // retry.
    test::FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
    QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  }
  ASSERT_EQ(PageName(form), "pgErrore");
  // General failure text, a blank line, then the advice for a refused mail, with the constant's
  // CRLF breaks shown as LF.
  EXPECT_EQ(form.Pages()->currentWidget()->findChild<QLabel*>("lblErrore")->text(),
            QString::fromUtf8(customer::kCodeRequestFailedText).replace("\r\n", "\n") + "\n\n" +
                QString::fromStdString(net::MailFailureAdvice({net::MailFailure::Refused})));
  EXPECT_EQ(files::ReadUserReference(Context.MainDataFile).Email, customer.Email); // kept for the retry
  EXPECT_TRUE(form.InviaButton()->isVisible());
  ASSERT_TRUE(form.InviaButton()->isEnabled());

  QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  EXPECT_EQ(PageName(form), "pgOk");
  // The check for exactly one mail is inside RequestMail, so this line also confirms that the
  // refused attempt did not arrive.
  EXPECT_EQ(test::RequestMail(customer.ServiceReference).empty(), false);
}

TEST_F(RichiestaCodeTest, AfterARequestOnlyElevenCharactersActivateAndAWrongCodeOffersTheSettings) {
  // A stored customer stands for a request sent earlier; it must be written before the form is
  // built, which then fills its fields from it and enables the code field.
  files::WriteUserReference(Context.MainDataFile, Customer());
  TForm_RichiestaCode form(Context);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Attivazione");
  EXPECT_EQ(form.Fields()->Edit("Edit4")->text(), "anna@example.org");
  EXPECT_EQ(form.Fields()->Edit("Edit8")->text(), "Scuola Verdi");
  ASSERT_TRUE(form.CodeEdit()->isEnabled());
  EXPECT_FALSE(form.AttivaButton()->isEnabled());
  EXPECT_TRUE(form.ImpostaFtpButton()->isHidden());

  // Ten characters, typed in lower case and shown in upper case: one short of the eleven that
  // enable the button.
  TypeInto(form.CodeEdit(), "nonesiste0");
  EXPECT_EQ(form.CodeEdit()->text(), "NONESISTE0");
  EXPECT_FALSE(form.AttivaButton()->isEnabled());
  // The "1" completes the eleven and the "x" is dropped, leaving "NONESISTE01".
  TypeInto(form.CodeEdit(), "1x");
  EXPECT_EQ(form.CodeEdit()->text(), "NONESISTE01");
  ASSERT_TRUE(form.AttivaButton()->isEnabled());

  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.ErrorLabel()->isVisible());
  EXPECT_EQ(form.ErrorLabel()->text(), "ERRORE! Codice non valido o connessione assente.");
  EXPECT_TRUE(form.ImpostaFtpButton()->isVisible());
  EXPECT_EQ(form.ImpostaFtpButton()->text(), "Impostazioni...");
  // A failed activation must leave nothing behind: no active code, no identity data file and no
  // price list.
  EXPECT_FALSE(files::ReadCode(Context.MainDataFile));
  EXPECT_FALSE(fs::exists(Data / "NONESISTE01.dat"));
  EXPECT_FALSE(fs::exists(Context.IdentityFolder / "NONESISTE01ST.lst"));
  test::SaveScreenshot(form, "RichiestaCode-activation-error");

  // The connection window starts on passive mode; the answer switches it to active and confirms.
  // AttivaButton here is the mode choice of that window, not the activation button of the form.
  test::WhenModal([](QWidget* modal) {
    auto* mode = qobject_cast<TForm_ConnectionMode*>(modal);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->PassivaButton()->isChecked());
    QTest::mouseClick(mode->AttivaButton(), Qt::LeftButton);
    QTest::mouseClick(mode->OkButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form.ImpostaFtpButton(), Qt::LeftButton);
  EXPECT_FALSE(form.Passive());

  // In active mode the identity activates and keeps the choice in its server settings.
  form.CodeEdit()->clear();
  // Clearing the field is already enough to hide the error, before a new code is typed.
  EXPECT_FALSE(form.ErrorLabel()->isVisible());
  TypeInto(form.CodeEdit(), "STUDIOLUMEN");
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "STUDIOLUMEN");
  // The choice made in the connection window ends up in the stored configuration: 0 here, against
  // the 1 written when passive mode is left as it was.
  EXPECT_EQ(files::ReadConfig(Context.MainDataFile)->Passive, 0);
}

TEST_F(RichiestaCodeTest, AServerThatTakesOnlySecureConnectionsIsNamedAsTheCause) {
  files::WriteUserReference(Context.MainDataFile, Customer());
  TForm_RichiestaCode form(Context);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TypeInto(form.CodeEdit(), "STUDIOLUMEN");
  {
    // The server insists on TLS just for this click, so the failure comes from the connection and
    // not from the code, which is a good one.
    test::FailureSwitches cleartextRefused(nlohmann::json{{"ftp_require_tls", true}});
    QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  }
  EXPECT_TRUE(form.isVisible());
  // The general message comes first and the cause follows on its own line, so the customer is not
  // left to suspect the code.
  EXPECT_EQ(form.ErrorLabel()->text(),
            QString::fromUtf8(customer::kActivationFailed) + "\n" + QString::fromUtf8(net::kServerRequiresTls));
  EXPECT_FALSE(files::ReadCode(Context.MainDataFile));
  test::SaveScreenshot(form, "RichiestaCode-tls-required");
}

TEST_F(RichiestaCodeTest, AWrongCodeKeepsTheFocusInTheCodeFieldNothingMovesAndEnterActivates) {
  files::WriteUserReference(Context.MainDataFile, Customer());
  TForm_RichiestaCode form(Context);
  form.show();
  // Waits for the window to be active, not merely exposed, because QApplication::focusWidget()
  // gives null while no window of the program has the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QLineEdit* code = form.CodeEdit();
  // Measured relative to the form, so moving the window on the screen does not matter but any
  // shift in its layout does.
  const auto attivaAt = [&] { return form.AttivaButton()->mapTo(&form, QPoint(0, 0)); };
  const QPoint attiva = attivaAt();
  const QSize size = form.size();

  code->setFocus();
  QTest::keyClicks(code, "NONESISTE01");
  QTest::keyClick(code, Qt::Key_Return);
  EXPECT_TRUE(form.ErrorLabel()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), code);
  // The rejected code is left fully selected, which lets the next key press replace it; in a full
  // field of eleven characters, new typing would otherwise be dropped.
  EXPECT_EQ(code->selectedText(), "NONESISTE01");
  EXPECT_EQ(attivaAt(), attiva);

  // Typing replaces the wrong code, never the name; the error line goes, nothing moves.
  QTest::keyClicks(code, "NONESISTE02");
  EXPECT_EQ(code->text(), "NONESISTE02");
  EXPECT_EQ(form.Fields()->Edit("Edit1")->text(), "Anna");
  EXPECT_FALSE(form.ErrorLabel()->isVisible());
  EXPECT_EQ(attivaAt(), attiva);
  // The same failure through the mouse: clicking may take the focus to the button, and the form
  // has to bring it back to the code field.
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  EXPECT_TRUE(form.ErrorLabel()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), code);
  EXPECT_EQ(attivaAt(), attiva);
  EXPECT_EQ(form.size(), size);

  // Typed without clearing, relying on the selection left by the second failure. Key_Enter is the
  // keypad key, while Key_Return above is the main one, so both are covered.
  QTest::keyClicks(code, "SCUOLAVERDI");
  QTest::keyClick(code, Qt::Key_Enter);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "SCUOLAVERDI");
}

TEST_F(RichiestaCodeTest, AGoodCodeWritesTheSettingsFileWithIdentityAndPriceListsAndGivesOk) {
  files::UserReference customer = Customer();
  // An address that differs from the fixture's, to show further down that activation keeps the
  // stored customer.
  customer.Email = "mario@example.org";
  files::WriteUserReference(Context.MainDataFile, customer);
  int highest = -1;
  bool barShown = false;
  bool waitCursor = false;
  // Has to be queued before ShowRichiestaCode, which returns once the window has closed.
  test::WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TForm_RichiestaCode*>(modal);
    ASSERT_NE(form, nullptr);
    // The bar and the wait cursor are temporary, so they are sampled at each progress step and
    // remembered. `form` is captured by value because it is local to the outer lambda, while the
    // flags belong to the test and outlive the window.
    QObject::connect(form->ProgressBar(), &QProgressBar::valueChanged, [&, form](int value) {
      highest = std::max(highest, value);
      barShown = barShown || form->ProgressBar()->isVisible();
      const QCursor* cursor = QGuiApplication::overrideCursor();
      waitCursor = waitCursor || (cursor && cursor->shape() == Qt::WaitCursor);
    });
    TypeInto(form->CodeEdit(), "SCUOLAVERDI");
    QTest::mouseClick(form->AttivaButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowRichiestaCode(Context), 1);

  // The code must be active in the running program as well as in the file, so that no restart is
  // needed.
  EXPECT_EQ(Context.ActiveIdentityCode, "SCUOLAVERDI");
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "SCUOLAVERDI");
  EXPECT_EQ(files::ReadIdentity("SCUOLAVERDI", Context.MainDataFile)->Title, "Scuola Primaria G. Verdi");
  EXPECT_EQ(files::ReadUserReference(Context.MainDataFile).Email, "mario@example.org");
  EXPECT_EQ(files::ReadConfig(Context.MainDataFile)->Passive, 1);
  // An identity has four price lists of its own, with indexes 0 to 3, besides the shared one
  // checked next.
  for (int index = 0; index < 4; ++index)
    EXPECT_TRUE(fs::exists(files::PriceListPath(Context.IdentityFolder, "SCUOLAVERDI", index))) << index;
  EXPECT_TRUE(fs::exists(Context.IdentityFolder / files::kSharedPriceListName));
  EXPECT_TRUE(files::ReadPriceListsOk(Context.MainDataFile));
  EXPECT_EQ(highest, 1000);
  EXPECT_TRUE(barShown);
  EXPECT_TRUE(waitCursor);
  // The override cursor applies to the whole application, so one left behind would stay on every
  // window after this one.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RichiestaCodeTest, TheCloseBoxCancels) {
  // Closing the window from its frame must count as a cancel: result 2, and no data file created.
  test::WhenModal([](QWidget* modal) { modal->close(); });
  EXPECT_EQ(ShowRichiestaCode(Context), 2);
  EXPECT_FALSE(fs::exists(Context.MainDataFile));
}
