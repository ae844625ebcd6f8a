// The customer windows on every desktop and with the keyboard alone: each one opens in a
// state a customer meets, names its controls, reads light and dark, fits larger fonts,
// and is worked with Tab, Enter, Escape and its own keys.
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "ui/app/Aiuto.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/Anagrafica.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/Informativa.h"
#include "ui/customer/RequestPages.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/customer/RichiestaCodeIS.h"
#include "ui/customer/SelectIdentita.h"

#include "../Screenshot.h"
#include "../WindowChecks.h"
#include "CustomerWindows.h"
#include "support/TestIdentity.h"
#include "ui/KeyboardInput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

#include <functional>

#include <memory>
#include <string>
#include <vector>

using namespace quorvi;
using namespace quorvi::ui;

namespace {

using quorvi::test::Activate;
using quorvi::test::Key;
using quorvi::test::TabRound;
using quorvi::test::Type;

// Takes the window over and hands it back once it is on screen. It returns a value, so it can use
// EXPECT but not ASSERT, and a window that was not exposed is still returned.
template <class T> std::unique_ptr<T> Shown(std::unique_ptr<T> window) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

// Runs `answer` on the next modal window of class T; fails when another one shows.
template <class T> void WhenModalIs(std::function<void(T&)> answer, bool* seen = nullptr) {
  // Must be set up before the key or click that opens the window, since that call blocks. `seen`
  // is written only when a modal window turns up, so callers start it at false, and it has to
  // outlive the callback.
  test::WhenModal([answer, seen](QWidget* modal) {
    auto* typed = qobject_cast<T*>(modal);
    if (seen)
      *seen = typed != nullptr;
    if (typed)
      answer(*typed);
    else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      // An unexpected dialog is reported by class name and then rejected; left open, its modal
      // loop would keep the test waiting.
      ADD_FAILURE() << "showed " << modal->metaObject()->className();
      dialog->reject();
    }
  });
}

// Sends Escape and falls back to reject if the dialog is still visible, so the modal loop ends
// either way. A dialog without a focused child gets the key itself.
void CloseWithEscape(QDialog& dialog) {
  // To the dialog's own focus: the window below may still hold the application's.
  QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
  if (dialog.isVisible())
    dialog.reject();
}

// F1 shows the quick guide over `window`, and Escape brings the keyboard back.
void ExpectGuideKey(QWidget& window) {
  // Remembered before F1, because the guide takes the keyboard. The window is activated again
  // before comparing, so the check is that its own focus came back to the same control.
  QWidget* focus = QApplication::focusWidget();
  bool opened = false;
  WhenModalIs<TForm_Aiuto>([](TForm_Aiuto& guide) { CloseWithEscape(guide); }, &opened);
  Key(Qt::Key_F1);
  EXPECT_TRUE(opened) << window.objectName().toStdString();
  EXPECT_TRUE(window.isVisible());
  Activate(window);
  EXPECT_EQ(QApplication::focusWidget(), focus);
}

// Turns a tab round into object names for the failure message, with "-" for a null entry;
// comparing the pointers alone would print addresses.
std::string Names(const std::vector<QWidget*>& widgets) {
  std::string names;
  for (QWidget* widget : widgets)
    names += (widget ? widget->objectName().toStdString() : "-") + " ";
  return names;
}

class CustomerAccessTest : public test::CustomerWindows {};

TEST_F(CustomerAccessTest, FirstRunDialogOnEveryDesktop) {
  // The first function builds the window and the second checks it. Building a new one on each call
  // keeps the state of one view out of the next.
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_RichiestaCode>(Context)); },
                       [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
                         test::ExpectUsableByEveryone(*form, view, "RichiestaCode");
                       });
  // After the request, with a refused code: the red error line and the settings button.
  files::WriteUserReference(Context.MainDataFile, Customer());
  // The stored customer data is what makes the dialog open ready for a code. The code is refused
  // inside the factory, so the error line is already visible when the checks start.
  test::OnEveryDesktop(
      [this] {
        auto form = Shown(std::make_unique<TForm_RichiestaCode>(Context));
        form->CodeEdit()->setText("NONESISTE01");
        form->AttivaButton()->click();
        EXPECT_TRUE(form->ErrorLabel()->isVisible());
        return form;
      },
      [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
        test::ExpectUsableByEveryone(*form, view, "RichiestaCode-refused");
      });
  test::OnEveryDesktop(
      [this] {
        auto form = Shown(std::make_unique<TForm_RichiestaCode>(Context));
        ShowRequestError(form->Pages(), "");
        return form;
      },
      [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
        test::ExpectUsableByEveryone(*form, view, "RichiestaCode-error");
      });
}

TEST_F(CustomerAccessTest, CodeRequestWindowOnEveryDesktop) {
  // An activated identity has to exist before the window is built, as this request is made by a
  // customer who is already known.
  ActivateFirst("SCUOLAVERDI");
  for (const auto kind : {customer::CodeRequestKind::Identity, customer::CodeRequestKind::Service})
    test::OnEveryDesktop([this, kind] { return Shown(std::make_unique<TForm_RichiestaCodeIS>(Context, kind)); },
                         [](const std::unique_ptr<TForm_RichiestaCodeIS>& form, const char* view) {
                           test::ExpectUsableByEveryone(*form, view, "RichiestaCodeIS");
                         });
}

TEST_F(CustomerAccessTest, IdentityWindowOnEveryDesktop) {
  ActivateFirst("SCUOLAVERDI");
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_SelectIdentita>(Context, nullptr)); },
                       [](const std::unique_ptr<TForm_SelectIdentita>& form, const char* view) {
                         test::ExpectUsableByEveryone(*form, view, "SelectIdentita");
                       });
}

TEST_F(CustomerAccessTest, ConnectionModeAndPrivacyNoticeOnEveryDesktop) {
  test::OnEveryDesktop([] { return Shown(std::make_unique<TForm_ConnectionMode>("Studio Lumen", true)); },
                       [](const std::unique_ptr<TForm_ConnectionMode>& form, const char* view) {
                         test::ExpectUsableByEveryone(*form, view, "ConnectionMode");
                       });
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_Informativa>(Context.Settings)); },
                       [](const std::unique_ptr<TForm_Informativa>& form, const char* view) {
                         test::ExpectUsableByEveryone(*form, view, "Informativa");
                       });
}

TEST_F(CustomerAccessTest, TheFirstRunDialogStartsOnTheNameAndIsFilledAndSentWithKeysOnly) {
  // Shown with show rather than run modally, so the test keeps control between keys and can still
  // read result() after the window closes.
  TForm_RichiestaCode form(Context);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  TCustomerFields& f = *form.Fields();
  ASSERT_EQ(QApplication::focusWidget(), f.Edit("Edit1")) << "what a new customer types first is their name";

  // The round starts at the focused control, hence Edit1 comes first. "Invia" is not among the ten
  // stops because it stays disabled until the consent is given.
  const std::vector<QWidget*> round = TabRound();
  const std::vector<QWidget*> expected = {
      f.Edit("Edit1"), f.Edit("Edit7"), f.Edit("Edit2"),      f.Edit("Edit3"),    f.Edit("Edit4"),
      f.Edit("Edit5"), f.Edit("Edit8"), form.AccettoButton(), form.PrivacyLink(), form.AnnullaButton()};
  EXPECT_EQ(round, expected) << Names(round);
  ExpectGuideKey(form);

  // The link opens the notice from the keyboard.
  while (QApplication::focusWidget() != form.PrivacyLink())
    Key(Qt::Key_Tab);
  // The first stop is the label, the second its link.
  Key(Qt::Key_Tab);
  // Set by the callback, so it stays false if Enter opens no window at all.
  bool notice = false;
  WhenModalIs<TForm_Informativa>([](TForm_Informativa& shown) { CloseWithEscape(shown); }, &notice);
  Key(Qt::Key_Return);
  EXPECT_TRUE(notice);
  EXPECT_TRUE(form.isVisible());
  Activate(form);

  files::UserReference customer = Customer();
  // A unique reference lets the mail search below find this request and not one sent by another
  // test.
  customer.ServiceReference = test::Unique("K");
  while (QApplication::focusWidget() != f.Edit("Edit1"))
    Key(Qt::Key_Tab);
  // The texts follow the tab order, Edit1, Edit7, Edit2, Edit3, Edit4, Edit5, Edit8. Seven texts
  // with a Tab after each move the focus from the name to the consent box, which is asserted
  // below.
  for (const std::string& text : {customer.FirstName, customer.LastName, customer.Phone, customer.Mobile,
                                  customer.Email, customer.ServiceReference, customer.IdentityName}) {
    Type(QString::fromStdString(text));
    Key(Qt::Key_Tab);
  }
  EXPECT_EQ(f.Values().Email, customer.Email);
  // Enter does nothing while the consent is missing; Space gives it.
  Key(Qt::Key_Return);
  // Still on the first page, so the Enter above sent nothing.
  EXPECT_EQ(form.Pages()->currentWidget()->objectName(), "pgAttiva");
  ASSERT_EQ(QApplication::focusWidget(), form.AccettoButton());
  Key(Qt::Key_Space);
  EXPECT_TRUE(form.AccettoButton()->isChecked());
  ASSERT_TRUE(form.InviaButton()->isEnabled());
  // The same key on the same control now sends, because the consent has enabled the button.
  Key(Qt::Key_Return);
  EXPECT_EQ(form.Pages()->currentWidget()->objectName(), "pgOk");
  EXPECT_NE(test::RequestMail(customer.ServiceReference).find("RICHIESTA"), std::string::npos);
  // Once sent, Enter closes as "Chiudi" does.
  Key(Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  // The request went out, yet the result is mrCancel: the dialog reports success only for an
  // activated code, and none was entered here.
  EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(CustomerAccessTest, EscapeLeavesTheFirstRunDialogAndEnterOnAButtonPressesIt) {
  // Written before the dialog is built, which then starts on the code field instead of the
  // customer's name.
  files::WriteUserReference(Context.MainDataFile, Customer());
  TForm_RichiestaCode form(Context);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_EQ(QApplication::focusWidget(), form.CodeEdit()) << "after the request the code is what is typed";
  Type("NONESISTE01");
  // The refused code keeps the dialog open on its first page and also reveals the settings button
  // used next.
  Key(Qt::Key_Return);
  ASSERT_TRUE(form.ErrorLabel()->isVisible());
  EXPECT_TRUE(form.isVisible()) << "Enter in the code field only activates";
  EXPECT_EQ(form.Pages()->currentWidget()->objectName(), "pgAttiva");

  // "Impostazioni..." now shows; Enter on it opens the connection mode.
  while (QApplication::focusWidget() != form.ImpostaFtpButton())
    Key(Qt::Key_Tab);
  bool settings = false;
  // The connection window runs its own modal loop inside the Enter key below, so its answer is
  // prepared first.
  WhenModalIs<TForm_ConnectionMode>([](TForm_ConnectionMode& mode) { CloseWithEscape(mode); }, &settings);
  Key(Qt::Key_Return);
  EXPECT_TRUE(settings);
  ASSERT_TRUE(form.isVisible());
  Activate(form);

  Key(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(CustomerAccessTest, TheCodeRequestStartsOnTheReferenceAndEnterSendsAndCloses) {
  ActivateFirst("SCUOLAVERDI");
  // The first pass sends the request; the second walks the controls and leaves with Escape. Each
  // pass builds its own window, so the second starts with an empty reference.
  for (const bool send : {true, false}) {
    TForm_RichiestaCodeIS form(Context, customer::CodeRequestKind::Service);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TCustomerFields& f = *form.Fields();
    ASSERT_EQ(QApplication::focusWidget(), f.Edit("Edit5"));
    if (!send) {
      // Three stops in all: the two fields still to be filled and the cancel button.
      const std::vector<QWidget*> round = TabRound();
      // The stored data are only shown; "Invia richiesta" is off until the reference is in.
      EXPECT_EQ(round, (std::vector<QWidget*>{f.Edit("Edit5"), f.Edit("Edit8"), form.AnnullaButton()})) << Names(round);
      ExpectGuideKey(form);
      Key(Qt::Key_Escape);
      EXPECT_FALSE(form.isVisible());
      EXPECT_EQ(form.result(), QDialog::Rejected);
      continue;
    }
    // Typed straight away, without moving the focus, so it lands in Edit5. Enter then sends, and
    // the mail is looked up by this same text.
    const std::string reference = test::Unique("R");
    Type(QString::fromStdString(reference));
    Key(Qt::Key_Return);
    EXPECT_EQ(form.Pages()->currentWidget()->objectName(), "pgOk");
    EXPECT_NE(test::RequestMail(reference).find("RICHIESTA CODICE SERVIZIO"), std::string::npos);
    Key(Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
  }
}

TEST_F(CustomerAccessTest, IdentitiesAreActivatedChosenAndKeptWithKeysOnly) {
  // Puts one identity in the list, so the code activated further down makes it two rows.
  ActivateFirst("SCUOLAVERDI");
  TForm_SelectIdentita form(Context, nullptr);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_EQ(QApplication::focusWidget(), form.StringGrid());
  const std::vector<QWidget*> round = TabRound();
  EXPECT_EQ(round, (std::vector<QWidget*>{form.StringGrid(), form.EliminaButton(), form.CodeEdit(), form.AttivaButton(),
                                          form.RequestLink(), form.SelezionaButton(), form.AnnullaButton()}))
      << Names(round);
  ExpectGuideKey(form);

  // Enter in the code field activates the code; it does not choose the listed identity.
  while (QApplication::focusWidget() != form.CodeEdit())
    Key(Qt::Key_Tab);
  // Typed in lower case and expected back in capitals. The new identity is also the selected one
  // afterwards.
  Type("studiolumen");
  Key(Qt::Key_Return);
  ASSERT_TRUE(form.isVisible());
  ASSERT_EQ(form.StringGrid()->rowCount(), 2);
  EXPECT_EQ(form.SelectedCode(), "STUDIOLUMEN");

  // Delete asks before erasing; No keeps both.
  form.StringGrid()->setFocus();
  bool asked = false;
  // The answer is prepared before Delete is pressed, as the question blocks until it is closed.
  // `asked` proves that the box appeared, so two remaining rows mean a refusal and not a key that
  // did nothing.
  test::AnswerMsgBox([&asked](TForm_MsgBox* box) {
    asked = true;
    QTest::keyClick(box, Qt::Key_Escape);
  });
  Key(Qt::Key_Delete);
  EXPECT_TRUE(asked);
  Activate(form);
  EXPECT_EQ(form.StringGrid()->rowCount(), 2);

  // The keys of a table move in the list and Enter chooses.
  Key(Qt::Key_Home, Qt::ControlModifier);
  // The code is read from the list instead of being named, so the test does not depend on how the
  // identities are sorted. With two rows, End reaches the second and one Up returns to the first.
  const std::string first = form.SelectedCode();
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_NE(form.SelectedCode(), first);
  Key(Qt::Key_Up);
  EXPECT_EQ(form.SelectedCode(), first);
  Key(Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), mrOk);
}

TEST_F(CustomerAccessTest, TheConnectionModeStartsOnTheModeInUseAndArrowsChangeIt) {
  // Both passes move from "Passiva" to "Attiva" with the arrow; they differ in the closing key.
  // Enter accepts with mrOk, Escape rejects even though the selection has changed.
  for (const bool keep : {false, true}) {
    TForm_ConnectionMode form("Studio Lumen", true);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.PassivaButton());
    Key(Qt::Key_Left);
    EXPECT_TRUE(form.AttivaButton()->isChecked());
    Key(keep ? Qt::Key_Escape : Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), keep ? QDialog::Rejected : mrOk);
  }
}

TEST_F(CustomerAccessTest, ThePrivacyNoticeScrollsFromTheKeyboardAndEnterOrEscapeClose) {
  for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
    TForm_Informativa form(Context.Settings);
    // Made small so that the text is longer than the view. In a window that showed it all, Page
    // Down would leave the scroll bar at 0.
    form.resize(420, 200);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), form.ChiudiButton());
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.Text());
    Key(Qt::Key_PageDown);
    EXPECT_GT(form.Text()->verticalScrollBar()->value(), 0);
    // The focus is in the text at this point, so both keys must close the window from there too,
    // not just from the button.
    Key(key);
    EXPECT_FALSE(form.isVisible());
  }
}

// A registry with two customers in the identity database of a fresh data folder.
class RegistryAccessTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::UseIdentities(Context, Dir);
    Module = std::make_unique<db::Tdm_Main>(Context);
    Module->OpenDatabase();
    // Each entry is a piece of SQL with the first two column values; the remaining columns are the
    // same for both customers. TELEFONO is not in the list, which leaves the field free for the
    // typing test.
    for (const char* name : {"'Luca', 'Bianchi'", "'Anna', 'Verdi'"})
      db::Execute(Module->Db(), std::string("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, "
                                            "PROVINCIA, NAZIONE, CELLULARE, EMAIL) VALUES (") +
                                    name +
                                    ", 'Via Garibaldi 12', '20121', 'Milano', 'MI', 'Italia', '3401112223', "
                                    "'x@y.it');");
    // Commits both rows before a window is opened on them.
    Module->CommitRetaining();
  }

  std::unique_ptr<TForm_Anagrafica> Open(bool orders) {
    // Set before the window is built, since the window receives this context in its constructor.
    // Prepare also comes before the first show.
    Context.OrderMode = orders;
    auto form = std::make_unique<TForm_Anagrafica>(*Module, Context);
    form->Prepare(-1);
    return Shown(std::move(form));
  }

  // The order matters on the way out: members are destroyed in reverse, so the module goes before
  // the context it was built with, and the folder goes last.
  test::TempDir Dir;
  app::AppContext Context;
  std::unique_ptr<db::Tdm_Main> Module;
};

TEST_F(RegistryAccessTest, RegistryOnEveryDesktop) {
  for (const bool orders : {true, false})
    test::OnEveryDesktop([this, orders] { return Open(orders); },
                         [orders](const std::unique_ptr<TForm_Anagrafica>& form, const char* view) {
                           test::ExpectUsableByEveryone(*form, view, orders ? "Anagrafica" : "Anagrafica-school");
                         });
}

TEST_F(RegistryAccessTest, TheListStartsTheKeyboardEnterInAFieldSavesAndOnTheListSelects) {
  auto form = Open(true);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_EQ(QApplication::focusWidget(), form->List());
  ExpectGuideKey(*form);
  // One step down from the first customer, Luca Bianchi, reaches Anna Verdi, and the fields follow
  // the list.
  Key(Qt::Key_Down);
  EXPECT_EQ(form->Edit("NOME")->text(), "Anna");

  form->Edit("TELEFONO")->setFocus();
  Type("02123456");
  // Typing into the field is what enables the save button. After Enter it is disabled again and
  // the window stays open.
  ASSERT_TRUE(form->SalvaButton()->isEnabled());
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->SalvaButton()->isEnabled()) << "Enter in a field saves the customer";
  EXPECT_TRUE(form->isVisible());

  form->List()->setFocus();
  // Kept to compare after closing: Enter on the list must return the same customer that was
  // current. The window object still exists then, because `form` owns it.
  const int64_t verdi = form->CurrentCode();
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), mrOk);
  EXPECT_EQ(form->CurrentCode(), verdi);
  // Reads the number from the table itself, which shows that Enter in the field stored it and did
  // not merely leave it on screen.
  db::Statement phone(Module->Db(), "SELECT TELEFONO FROM ANAGRAFICA WHERE CODICE = " + std::to_string(verdi));
  ASSERT_TRUE(phone.Step());
  EXPECT_EQ(phone.Column(0).AsString(), "02123456");
}

} // namespace
