// A new customer's whole way with the keyboard alone: the first start's request, the
// activation, a service chosen, two favourites and an order confirmed and mailed to the
// studio. Only key events reach the windows, each one to the widget that has the focus.
#include "core/app/AppContext.h"
#include "core/customer/IdentitySession.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "core/orders/OrderSession.h"
#include "ui/app/MsgBox.h"
#include "ui/customer/Anagrafica.h"
#include "ui/customer/CustomerFields.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/GeneralDataPage.h"
#include "ui/orders/OrderWindow.h"
#include "ui/orders/SummaryPage.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ThumbControl.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "ui/KeyboardInput.h"
#include "ui/WindowWatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorvi;

namespace {

using quorvi::test::Activate;
using quorvi::test::Key;
using quorvi::test::Type;

// Tab until `target` has the focus: it is in the window's Tab order.
bool TabTo(QWidget* target) {
  if (!target)
    return false;
  if (QApplication::activeWindow() != target->window())
    Activate(*target->window());
  for (int i = 0; i < 80 && QApplication::focusWidget() && QApplication::focusWidget() != target; ++i)
    Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), target)
      << target->objectName().toStdString() << " \"" << target->accessibleName().toStdString()
      << "\" is not reached by Tab";
  return QApplication::focusWidget() == target;
}

// Tab to the button, then Space on it; nothing is pressed when Tab does not reach it.
bool Press(QWidget* button) {
  if (!TabTo(button))
    return false;
  Key(Qt::Key_Space);
  return true;
}

QPushButton* ButtonWithText(QWidget& window, const QString& text) {
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (button->text() == text && button->isVisible())
      return button;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

class KeyboardJourney : public ::testing::Test {
protected:
  void SetUp() override {
    Servers = &test::StudioServers::Get();
    app::InitContext(Context, Data.Path(), app::LoadStudioSettings(Servers->ClientIni().parent_path(), {}));
  }
  void TearDown() override { Servers->ResetSwitches(); }

  // Each message box is answered with the next result: Tab to its button, then Space,
  // once the box takes input.
  void AnswerWithKeys(std::vector<int> results) {
    Answers = std::move(results);
    Watcher.On<ui::TForm_MsgBox>([this](ui::TForm_MsgBox& box) {
      Messages << box.findChild<ui::TMsgBoxPanel*>()->Text();
      const int result = Answers.empty() ? ui::mrOk : Answers.front();
      if (!Answers.empty())
        Answers.erase(Answers.begin());
      QTimer::singleShot(ui::kResultBoxGuardMs + 100, &box, [&box, result] {
        Activate(box);
        for (size_t i = 0; i < ui::kMsgBoxButtons.size(); ++i)
          if (ui::kMsgBoxButtons[i].Result == result && !Press(box.Button(static_cast<int>(i))))
            box.Button(static_cast<int>(i))->click();
      });
    });
  }

  const std::string Surname = "Tasti" + std::to_string(::getpid());
  test::StudioServers* Servers = nullptr;
  test::TempDir Data;
  app::AppContext Context;
  test::WindowWatcher Watcher;
  std::vector<int> Answers;
  QStringList Messages;
};

TEST_F(KeyboardJourney, FromTheFirstStartToAConfirmedOrderWithKeysOnly) {
  // The first start: the request, typed from the first field on.
  {
    ui::TForm_RichiestaCode form(Context);
    form.show();
    Activate(form);
    EXPECT_EQ(QApplication::focusWidget(), form.Fields()->Edit("Edit1")) << "typing starts in the first name";
    const std::pair<const char*, QString> fields[] = {{"Edit1", "Marta"},
                                                      {"Edit7", QString::fromStdString(Surname)},
                                                      {"Edit2", "0521 222222"},
                                                      {"Edit3", "333 2222222"},
                                                      {"Edit4", "marta@example.org"},
                                                      {"Edit5", "Classe 2A"},
                                                      {"Edit8", "Scuola Verdi"}};
    for (const auto& [name, value] : fields) {
      TabTo(form.Fields()->Edit(name));
      Type(value);
    }
    Press(form.AccettoButton());
    ASSERT_TRUE(form.AccettoButton()->isChecked());
    ASSERT_TRUE(Press(form.InviaButton()));
    EXPECT_EQ(form.Pages()->currentIndex(), 2);
    ASSERT_EQ(Servers->WaitForMails(Surname).size(), 1u);
  }

  // After a restart: the code the studio sent.
  {
    ui::TForm_RichiestaCode form(Context);
    form.show();
    Activate(form);
    TabTo(form.CodeEdit());
    Type(QStringLiteral("SCUOLAVERDI"));
    Key(Qt::Key_Return);
    EXPECT_EQ(form.result(), ui::mrOk);
    ASSERT_EQ(Context.ActiveIdentityCode, "SCUOLAVERDI");
  }

  // The main window asks for the first service: its code, then the service picked.
  customer::TIdentitySession session(Context);
  ui::TForm_Main window(session);
  window.Restart = [] {};
  test::WhenShown<ui::TForm_SelectServizio>(Watcher, [](ui::TForm_SelectServizio& services) {
    Activate(services);
    TabTo(services.Edit1());
    Type(QStringLiteral("ritratti"));
    Press(services.ActivateButton());
    EXPECT_EQ(services.StringGrid()->rowCount(), 1);
    if (TabTo(services.StringGrid())) {
      Key(Qt::Key_Home);
      Key(Qt::Key_Return);
    }
    if (services.isVisible())
      services.done(ui::mrCancel);
  });
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Grid()->Loader().Count() == 24; }, 60000));
  Activate(window);

  // Two favourites from the single view, then back to the grid.
  window.Grid()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window.Grid());
  Key(Qt::Key_Return);
  ASSERT_EQ(window.Pages()->currentIndex(), 1);
  Key(Qt::Key_D, Qt::ControlModifier);
  Key(Qt::Key_Right);
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(session.Database().SQLPreferite().RecordCount(), 2);
  Key(Qt::Key_Escape);
  EXPECT_EQ(window.Pages()->currentIndex(), 0);

  // Both ticked for the order in the favourites list.
  ASSERT_TRUE(TabTo(window.Favourites()->Grid()));
  Key(Qt::Key_Home);
  Key(Qt::Key_Space);
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  ASSERT_TRUE(window.Favourites()->OrderButton()->isEnabled());

  // The order: a photo of the list, the summary, "Conferma ordine", the answers.
  bool confirmed = false;
  AnswerWithKeys({ui::mrYes, ui::mrOk});
  test::WhenShown<ui::TForm_Ordini>(Watcher, [&](ui::TForm_Ordini& order) {
    Activate(order);
    EXPECT_EQ(order.CurrentPage(), orders::kPagePhotoLists);
    // The customer's data: the first start's, the address typed, kept with "Seleziona".
    test::WhenShown<ui::TForm_Anagrafica>(Watcher, [](ui::TForm_Anagrafica& customer) {
      EXPECT_EQ(customer.Edit("COGNOME")->text().left(5), QStringLiteral("Tasti"));
      for (const auto& [field, value] :
           {std::pair{"INDIRIZZO", "Via Po 3"}, std::pair{"CAP", "43121"}, std::pair{"CITTA", "Parma"}})
        if (TabTo(customer.Edit(field)))
          Type(QString::fromUtf8(value));
      if (TabTo(customer.Combo("PROVINCIA")))
        Type(QStringLiteral("PR"));
      EXPECT_TRUE(Press(customer.SelezionaButton()));
      if (customer.isVisible())
        customer.reject();
    });
    const bool steps = Press(ButtonWithText(*order.Page(orders::kPagePhotoLists), QStringLiteral("Aggiungi foto"))) &&
                       Press(order.Tab(orders::kPageGeneralData)) && Press(order.GeneralData()->CustomerButton()) &&
                       Press(order.Tab(orders::kPageSummary)) && order.CurrentPage() == orders::kPageSummary &&
                       Press(order.Summary()->ConfirmButton());
    confirmed = steps && !order.isVisible();
    if (order.isVisible())
      order.done(ui::mrCancel);
  });
  Key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(confirmed) << Messages.join(QStringLiteral(" | ")).toStdString();
  ASSERT_GE(Messages.size(), 2);
  EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Si vuole confermare l'ordine?")));
  db::Statement closed(session.Database().Db(), "SELECT NUMORDINE, CHIUSO FROM ORDINI");
  ASSERT_TRUE(closed.Step());
  EXPECT_EQ(closed.Column(1).AsInteger(), 1);
  const std::string number = closed.Column(0).AsString();
  EXPECT_EQ(Servers->WaitForMails(number + ".epo").size(), 1u) << "the order file reached the studio: " << number;
}

} // namespace
