/*
 * Drives the window that asks for a further identity or service code by typing and clicking in its
 * real widgets, then reads the mail that reached the test studio. The tests that send start with
 * ActivateFirst, because the form shows the stored customer and the mail carries the active code.
 * A Unique reference typed into Edit5 ties a request to its mail, which RequestMail finds by that
 * text. FailureSwitches objects alter the server while they are in scope, to get a refusal or a
 * slow reply. The last test skips the activation and opens the window modally to check the cancel
 * result.
 */
#include "ui/customer/RichiestaCodeIS.h"
#include "core/net/MailFailure.h"

#include "ui/app/WizardHeader.h"
#include "ui/customer/CustomerFields.h"

#include "../Screenshot.h"
#include "CustomerWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace quorvi;
using namespace quorvi::ui;
using RichiestaCodeISTest = test::CustomerWindows;

namespace {

// The tests tell the window's state by the object name of the current page: pgAttiva while filling
// in, pgOk after sending, pgErrore after a failure. Renaming a page in the form breaks them.
QString PageName(const TForm_RichiestaCodeIS& form) {
  return form.Pages()->currentWidget()->objectName();
}

// Typed key by key; text beyond ASCII, which QTest cannot type, is inserted.
void TypeInto(QLineEdit* edit, const std::string& text) {
  edit->setFocus();
  const QString typed = QString::fromStdString(text);
  for (const QChar c : typed) {
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      edit->insert(c);
  }
}

} // namespace

TEST_F(RichiestaCodeISTest, IdentityRequestShowsTheStoredCustomerAndMailsTheActiveCode) {
  ActivateFirst("SCUOLAVERDI");
  TForm_RichiestaCodeIS form(Context, customer::CodeRequestKind::Identity);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TCustomerFields& f = *form.Fields();

  EXPECT_EQ(form.Header()->Title()->text(), "Richiesta Codice Identità");
  EXPECT_EQ(form.Header()->Note()->text(),
            "Inserisci tutti i dati e invia la richiesta del codice di attivazione per l'identità");
  EXPECT_EQ(PageName(form), "pgAttiva");
  EXPECT_EQ(f.Edit("Edit1")->text(), "Anna");
  EXPECT_EQ(f.Edit("Edit4")->text(), "anna@example.org");
  // The personal data comes from the stored customer and is locked here; Edit5 and Edit8 stay open
  // because they belong to the new request.
  for (const char* name : {"Edit1", "Edit7", "Edit2", "Edit3", "Edit4"})
    EXPECT_TRUE(f.Edit(name)->isReadOnly()) << name;
  EXPECT_FALSE(f.Edit("Edit5")->isReadOnly());
  EXPECT_TRUE(f.Edit("Edit5")->text().isEmpty());
  EXPECT_EQ(f.Edit("Edit5")->maxLength(), 160);
  EXPECT_EQ(f.Edit("Edit8")->maxLength(), 160);
  EXPECT_TRUE(f.ServiceLabel()->font().bold());
  EXPECT_EQ(f.Edit("Edit8")->text(), "Scuola Primaria G. Verdi");
  // Edit8 is already filled from the active identity, so the empty Edit5 is what holds the button
  // back.
  EXPECT_FALSE(form.InviaButton()->isEnabled());

  // `sent` must mirror what the window holds, since the expected mail body is built from it; the
  // name is replaced because Customer() carries a different one.
  files::UserReference sent = Customer();
  sent.ServiceReference = test::Unique("I");
  sent.IdentityName = "Scuola Primaria G. Verdi";
  TypeInto(f.Edit("Edit5"), sent.ServiceReference);
  EXPECT_TRUE(form.InviaButton()->isEnabled());
  // Emptying and refilling Edit8 shows that the button follows every edit, not just the first
  // complete state.
  f.Edit("Edit8")->clear();
  EXPECT_FALSE(form.InviaButton()->isEnabled());
  TypeInto(f.Edit("Edit8"), sent.IdentityName);
  ASSERT_TRUE(form.InviaButton()->isEnabled());
  test::SaveScreenshot(form, "RichiestaCodeIS-identity");

  // The click returns after the request has finished, so the page can be checked at once without
  // waiting.
  QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  EXPECT_EQ(PageName(form), "pgOk");
  EXPECT_TRUE(form.InviaButton()->isHidden());
  EXPECT_EQ(form.AnnullaButton()->text(), "Chiudi");
  EXPECT_EQ(
      form.SentText()->text(),
      "La tua richiesta è stata inviata correttamente.\n \nA breve riceverai sulla tua mail anna@example.org i "
      "codici di attivazione.\n \nUna volta ricevuto il codice è sufficiente rientrare nella schermata precedente "
      "inserire il codice\ne cliccare su \"ATTIVA\"");
  test::SaveScreenshot(form, "RichiestaCodeIS-sent");

  const std::string mail = test::RequestMail(sent.ServiceReference);
  EXPECT_NE(mail.find("Subject: RICHIESTA CODICE ATTIVAZIONE"), std::string::npos);
  EXPECT_NE(mail.find(test::ExpectedRequestBody(sent, "SCUOLAVERDI")), std::string::npos) << mail;
  QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(RichiestaCodeISTest, RefusedServiceRequestStaysForARetry) {
  ActivateFirst("STUDIOLUMEN");
  TForm_RichiestaCodeIS form(Context, customer::CodeRequestKind::Service);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.Header()->Title()->text(), "Richiesta codice servizio");
  EXPECT_EQ(form.Header()->Note()->text(),
            "Inserisci tutti i dati e invia la richiesta del codice di attivazione per il servizio");
  test::SaveScreenshot(form, "RichiestaCodeIS-service");

  files::UserReference sent = Customer();
  sent.ServiceReference = test::Unique("S");
  sent.IdentityName = "Studio Lumen - Cerimonie ed eventi";
  TypeInto(form.Fields()->Edit("Edit5"), sent.ServiceReference);
  {
    // The inner block ends the refusal before the second click, so the same form can then succeed.
    test::FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
    QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  }
  EXPECT_EQ(PageName(form), "pgErrore");
  // The label joins the general failure text and the advice for this kind of failure with a blank
  // line; the constant's CRLF breaks appear as plain LF.
  EXPECT_EQ(form.Pages()->currentWidget()->findChild<QLabel*>("lblErrore")->text(),
            QString::fromUtf8(customer::kCodeRequestFailedText).replace("\r\n", "\n") + "\n\n" +
                QString::fromStdString(net::MailFailureAdvice({net::MailFailure::Refused})));
  test::SaveScreenshot(form, "RichiestaCodeIS-error");
  EXPECT_TRUE(form.InviaButton()->isVisible());
  ASSERT_TRUE(form.InviaButton()->isEnabled());
  EXPECT_EQ(form.AnnullaButton()->text(), "Annulla");

  // Nothing is retyped: the retry sends from the error page with the values the form kept.
  QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  EXPECT_EQ(PageName(form), "pgOk");
  // RequestMail expects exactly one match, so the refused attempt must not have left a mail of its
  // own.
  const std::string mail = test::RequestMail(sent.ServiceReference);
  EXPECT_NE(mail.find("Subject: RICHIESTA CODICE SERVIZIO"), std::string::npos);
  EXPECT_NE(mail.find(test::ExpectedRequestBody(sent, "STUDIOLUMEN")), std::string::npos) << mail;
}

// The request goes on a worker: the window keeps answering meanwhile, but takes no click,
// Escape or close until the server has answered.
TEST_F(RichiestaCodeISTest, WhileTheRequestGoesTheWindowIsPaintedAndCannotBeLeft) {
  ActivateFirst("STUDIOLUMEN");
  TForm_RichiestaCodeIS form(Context, customer::CodeRequestKind::Service);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const std::string reference = test::Unique("S");
  TypeInto(form.Fields()->Edit("Edit5"), reference);
  test::FailureSwitches slow(nlohmann::json{{"smtp_reply_delay_ms", 300}});
  bool duringSend = false;
  // Armed before the click, which does not return until the request is over. At 200 ms the server
  // is still holding back its 300 ms reply, so the checks run in the middle of the sending.
  QTimer::singleShot(200, &form, [&] {
    duringSend = true;
    EXPECT_EQ(PageName(form), "pgAttiva");
    EXPECT_FALSE(form.InviaButton()->isEnabled());
    EXPECT_FALSE(form.AnnullaButton()->isEnabled());
    test::SaveScreenshot(form, "RichiestaCodeIS-sending");
    QTest::keyClick(&form, Qt::Key_Escape);
    form.close();
    EXPECT_TRUE(form.isVisible());
  });
  QTest::mouseClick(form.InviaButton(), Qt::LeftButton);
  // Without this check a blocked event loop would go unnoticed, because the expectations inside
  // the timer would not have run during the request.
  EXPECT_TRUE(duringSend) << "events ran while the request went";
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(PageName(form), "pgOk");
  EXPECT_TRUE(form.AnnullaButton()->isEnabled());
  EXPECT_NE(test::RequestMail(reference).find("Subject: RICHIESTA CODICE SERVIZIO"), std::string::npos);
}

TEST_F(RichiestaCodeISTest, WithoutStoredCustomerTheRequestCannotBeSentAndAnnullaGivesCancel) {
  // Queued first, because ShowRichiestaCodeIS blocks in its modal loop until the window closes.
  test::WhenModal([](QWidget* modal) {
    auto* form = qobject_cast<TForm_RichiestaCodeIS*>(modal);
    ASSERT_NE(form, nullptr);
    TypeInto(form->Fields()->Edit("Edit5"), "Classe 1A");
    TypeInto(form->Fields()->Edit("Edit8"), "Scuola");
    EXPECT_TRUE(form->Fields()->Edit("Edit1")->text().isEmpty());
    // Both editable fields are filled, yet the missing personal data, such as the empty Edit1,
    // keeps the button disabled.
    EXPECT_FALSE(form->InviaButton()->isEnabled());
    QTest::mouseClick(form->AnnullaButton(), Qt::LeftButton);
  });
  // 2 is the cancel result, and the missing data file below shows that opening and leaving the
  // window stores nothing.
  EXPECT_EQ(ShowRichiestaCodeIS(nullptr, Context, customer::CodeRequestKind::Identity), 2);
  EXPECT_FALSE(std::filesystem::exists(Context.MainDataFile));
}
