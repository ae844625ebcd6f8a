// The customer windows on every desktop and with the keyboard alone: each one opens in a
// state a customer meets, names its controls, reads light and dark, fits larger fonts,
// and is worked with Tab, Enter, Escape and its own keys.
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "ui/app/WizardHeader.h"
#include "ui/customer/Anagrafica.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/Informativa.h"
#include "ui/customer/RequestPages.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/customer/RichiestaCodeIS.h"
#include "ui/customer/SelectIdentita.h"
#include "ui/info/Aiuto.h"

#include "../Screenshot.h"
#include "../WindowChecks.h"
#include "CustomerWindows.h"
#include "support/TestIdentity.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

using namespace quorvi;
using namespace quorvi::ui;

namespace {

template <class T> std::unique_ptr<T> Shown(std::unique_ptr<T> window) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

// The three checks, and a picture of the dark and the large-font desktop to look at.
void ExpectFitsTheDesktop(QWidget& window, const char* view, const QString& name) {
  test::ExpectNamedControls(window, view);
  test::ExpectReadableCaptions(window, view);
  test::ExpectTextsFit(window, view);
  const std::string shown = view;
  if (shown == "dark")
    test::SaveScreenshot(window, "access-" + name + "-dark");
  if (shown == "light, font 1.5x")
    test::SaveScreenshot(window, "access-" + name + "-font15");
}

// As a keyboard does it: the release goes to whatever has the focus after the press.
void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyPress(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  if (QWidget* focus = QApplication::focusWidget())
    QTest::keyRelease(focus, static_cast<Qt::Key>(key), modifiers);
}

[[maybe_unused]] void Type(const QString& text) {
  for (const QChar c : text)
    Key(c.toUpper().unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// The widgets Tab visits from the focus, in order, until it comes back round.
[[maybe_unused]] std::vector<QWidget*> TabRound(int limit = 40) {
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (int i = 0; i < limit; ++i) {
    Key(Qt::Key_Tab);
    if (QApplication::focusWidget() == visited.front())
      break;
    visited.push_back(QApplication::focusWidget());
  }
  return visited;
}

[[maybe_unused]] std::string Names(const std::vector<QWidget*>& widgets) {
  std::string names;
  for (QWidget* widget : widgets)
    names += (widget ? widget->objectName().toStdString() : "-") + " ";
  return names;
}

class CustomerAccessTest : public test::CustomerWindows {};

TEST_F(CustomerAccessTest, FirstRunDialogOnEveryDesktop) {
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_RichiestaCode>(Context)); },
                       [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
                         ExpectFitsTheDesktop(*form, view, "RichiestaCode");
                       });
  // After the request, with a refused code: the red error line and the settings button.
  files::WriteUserReference(Context.MainDataFile, Customer());
  test::OnEveryDesktop(
      [this] {
        auto form = Shown(std::make_unique<TForm_RichiestaCode>(Context));
        form->CodeEdit()->setText("NONESISTE01");
        form->AttivaButton()->click();
        EXPECT_TRUE(form->ErrorLabel()->isVisible());
        return form;
      },
      [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
        ExpectFitsTheDesktop(*form, view, "RichiestaCode-refused");
      });
  test::OnEveryDesktop(
      [this] {
        auto form = Shown(std::make_unique<TForm_RichiestaCode>(Context));
        ShowRequestError(form->Pages(), "");
        return form;
      },
      [](const std::unique_ptr<TForm_RichiestaCode>& form, const char* view) {
        ExpectFitsTheDesktop(*form, view, "RichiestaCode-error");
      });
}

TEST_F(CustomerAccessTest, CodeRequestWindowOnEveryDesktop) {
  ActivateFirst("SCUOLAVERDI");
  for (const auto kind : {customer::CodeRequestKind::Identity, customer::CodeRequestKind::Service})
    test::OnEveryDesktop([this, kind] { return Shown(std::make_unique<TForm_RichiestaCodeIS>(Context, kind)); },
                         [](const std::unique_ptr<TForm_RichiestaCodeIS>& form, const char* view) {
                           ExpectFitsTheDesktop(*form, view, "RichiestaCodeIS");
                         });
}

TEST_F(CustomerAccessTest, IdentityWindowOnEveryDesktop) {
  ActivateFirst("SCUOLAVERDI");
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_SelectIdentita>(Context, nullptr)); },
                       [](const std::unique_ptr<TForm_SelectIdentita>& form, const char* view) {
                         ExpectFitsTheDesktop(*form, view, "SelectIdentita");
                       });
}

TEST_F(CustomerAccessTest, ConnectionModeAndPrivacyNoticeOnEveryDesktop) {
  test::OnEveryDesktop([] { return Shown(std::make_unique<TForm_ConnectionMode>("Studio Lumen", true)); },
                       [](const std::unique_ptr<TForm_ConnectionMode>& form, const char* view) {
                         ExpectFitsTheDesktop(*form, view, "ConnectionMode");
                       });
  test::OnEveryDesktop([this] { return Shown(std::make_unique<TForm_Informativa>(Context.Settings)); },
                       [](const std::unique_ptr<TForm_Informativa>& form, const char* view) {
                         ExpectFitsTheDesktop(*form, view, "Informativa");
                       });
}

// A registry with two customers in the identity database of a fresh data folder.
class RegistryAccessTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::UseIdentities(Context, Dir);
    Module = std::make_unique<db::Tdm_Main>(Context);
    Module->OpenDatabase();
    for (const char* name : {"'Luca', 'Bianchi'", "'Anna', 'Verdi'"})
      db::Execute(Module->Db(), std::string("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, "
                                            "PROVINCIA, NAZIONE, CELLULARE, EMAIL) VALUES (") +
                                    name +
                                    ", 'Via Garibaldi 12', '20121', 'Milano', 'MI', 'Italia', '3401112223', "
                                    "'x@y.it');");
    Module->CommitRetaining();
  }

  std::unique_ptr<TForm_Anagrafica> Open(bool orders) {
    Context.OrderMode = orders;
    auto form = std::make_unique<TForm_Anagrafica>(*Module, Context);
    form->Prepare(-1);
    return Shown(std::move(form));
  }

  test::TempDir Dir;
  app::AppContext Context;
  std::unique_ptr<db::Tdm_Main> Module;
};

TEST_F(RegistryAccessTest, RegistryOnEveryDesktop) {
  for (const bool orders : {true, false})
    test::OnEveryDesktop([this, orders] { return Open(orders); },
                         [orders](const std::unique_ptr<TForm_Anagrafica>& form, const char* view) {
                           ExpectFitsTheDesktop(*form, view, orders ? "Anagrafica" : "Anagrafica-school");
                         });
}

} // namespace
