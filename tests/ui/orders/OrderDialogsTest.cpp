// The order window's two dialogs, driven with real clicks and keys over a real identity
// database and the demo studio's price lists: the format selection window in its three
// modes and the customer registry.
#include "core/customer/CustomerRegistry.h"
#include "core/files/Settings.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/TitleStrip.h"
#include "ui/customer/Anagrafica.h"
#include "ui/customer/AnagraficaList.h"
#include "ui/orders/SelectFotoLibro.h"
#include "ui/viewer/PictureBox.h"
#include "ui/viewer/ZoomFoto.h"

#include "../Screenshot.h"
#include "../WindowWatcher.h"
#include "DemoListsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

namespace quorvi::ui {
namespace {

namespace fs = std::filesystem;
using orders::SelectionMode;

// Must stay in step with SERVIZIO and FOTO in NewRow and with the values the duplicate format test
// inserts into STAMPE.
constexpr const char* kKey = "0004200001"; // service 00042, photo 00001

// The rectangle from visualRect is in viewport coordinates, so the click goes to the viewport and
// not to the view. The row has to be scrolled into sight, otherwise its centre lies outside the
// visible area.
void ClickRow(QAbstractItemView& view, int row) {
  const QRect rect = view.visualRect(view.model()->index(row, 0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}

// Every control a user can reach: enabled, shown, taking focus by Tab, not the inner
// part of another control.
std::set<QWidget*> TabTargets(QWidget& form) {
  // Children of a combo box or an item view are left out because they belong to that control;
  // Control makes the matching translation for the focus widget.
  std::set<QWidget*> targets;
  for (QWidget* widget : form.findChildren<QWidget*>())
    if (widget->isVisibleTo(&form) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
        !widget->focusProxy() && !qobject_cast<QComboBox*>(widget->parentWidget()) &&
        !qobject_cast<QAbstractItemView*>(widget->parentWidget()))
      targets.insert(widget);
  return targets;
}

// Turns a focused child of a combo box into the combo box, so that what Tab reaches can be
// compared with TabTargets. Null comes back as null.
QWidget* Control(QWidget* focus) {
  if (auto* combo = qobject_cast<QComboBox*>(focus ? focus->parentWidget() : nullptr))
    return combo;
  return focus;
}

// Tab from the first control visits every control, each with a name for screen readers.
void ExpectTabReachesAll(QWidget& form, QWidget& first) {
  // The window has to be active first, since setFocus gives a widget the keyboard focus only in
  // the active window.
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  first.setFocus();
  // The lines below dereference the focus widget, so without one the check stops here with a
  // failure instead of crashing.
  if (!QApplication::focusWidget()) {
    ADD_FAILURE() << "the window has no focus";
    return;
  }
  // Taken once, before the first Tab: controls disabled at this moment are not expected to be
  // reached.
  const std::set<QWidget*> targets = TabTargets(form);
  // The starting control counts as seen, although Tab would come back to it only after a full
  // round.
  std::set<QWidget*> seen{Control(QApplication::focusWidget())};
  std::string path = Control(QApplication::focusWidget())->objectName().toStdString();
  // Twice as many presses as targets, for example 10 for 5 controls, leaves room for stops that
  // are not in the set. The path is collected only for the failure text.
  for (size_t i = 0; i < targets.size() * 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.insert(Control(QApplication::focusWidget()));
    path += " > " + Control(QApplication::focusWidget())->objectName().toStdString();
  }
  for (QWidget* target : targets) {
    EXPECT_TRUE(seen.count(target)) << target->objectName().toStdString() << " not reached by Tab: " << path;
    EXPECT_FALSE(target->accessibleName().isEmpty()) << target->objectName().toStdString();
  }
}

// Tests register their handlers with the watcher before opening a window, because the call that
// opens it returns only when the window has closed. The handlers therefore do the clicking and
// checking, and the test body looks at the result afterwards.
class OrderDialogs : public test::DemoListsFixture {
protected:
  void SetUp() override {
    DemoListsFixture::SetUp();
    AddFavourites(3);
    Open();
    watcher.AnswerMessages({});
  }

  // A new row of prints or special products for the first photo, as the order window
  // appends it before asking for its format.
  db::DataSet& NewRow(db::DataSet& rows) {
    // The row is appended but not posted, so it stays in the Insert state while the selection
    // window works on it. CODFORMATO is left unset, which lets the tests see whether a format was
    // written.
    EXPECT_TRUE(rows.Append());
    rows.Set("CODORDINE", editor->OrderCode());
    rows.Set("CHIAVE", kKey);
    rows.Set("SERVIZIO", "00042");
    rows.Set("FOTO", "00001");
    return rows;
  }

  // The photo's key is passed only for prints; the other modes get an empty one. The target is the
  // pending row that receives the format, and is null for photo books. With prints, a start value
  // of 0 leaves the start format selectable, while 1 bars it.
  orders::FormatSelection Selection(SelectionMode mode, int64_t startValue, const std::string& startCode,
                                    db::DataSet* target) {
    return orders::FormatSelection(
        *module, ctx,
        {mode, editor->OrderCode(), startValue, startCode, mode == SelectionMode::Prints ? kKey : "", target});
  }

  test::WindowWatcher watcher;
};

// Each case opens the window on its start row, moves to another, checks price and picture, opens
// the zoom and confirms. The mouse and the keyboard way are both covered.
TEST_F(OrderDialogs, EachModePicksTheChosenRow) {
  struct Case {
    SelectionMode Mode;
    const char* Title;
    const char* StartCode;
    int StartRow;  // where the list opens
    int ChosenRow; // clicked, or reached with the arrow keys
    bool Keyboard;
    const char* Code;
    const char* Price;
    const char* Shot;
  };
  // In the first case the start code S1318 opens the list on row 1, and a click on row 2 gives
  // S2030 at € 6,00. The photo books have no start code, so the list opens on row 0 and two
  // presses of Down reach FB30 on row 2.
  const Case cases[] = {
      {SelectionMode::Prints, "Formati di stampa", "S1318", 1, 2, false, "S2030", "€ 6,00", "D_select_prints"},
      {SelectionMode::Special, "Formato di stampa speciale", "T3040", 2, 0, false, "CAL12", "€ 15,00",
       "D_select_special"},
      {SelectionMode::PhotoBooks, "Foto Libri", "", 0, 2, true, "FB30", "€ 89,00", "D_select_photobooks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    // The row is appended to the data set that belongs to the mode; photo books have no pending
    // row and their result is read from the database.
    db::DataSet* target = c.Mode == SelectionMode::Prints    ? &NewRow(editor->Session().Stampe())
                          : c.Mode == SelectionMode::Special ? &NewRow(editor->Session().Special())
                                                             : nullptr;
    orders::FormatSelection selection =
        Selection(c.Mode, c.Mode == SelectionMode::PhotoBooks ? -1 : 0, c.StartCode, target);
    bool zoomed = false;
    // Registered before the selection window opens, because the click on the preview happens
    // inside that window's handler.
    test::WhenShown<TForm_ZoomFoto>(watcher, [&](TForm_ZoomFoto& zoom) {
      zoomed = true;
      EXPECT_FALSE(zoom.PictureRect().isEmpty());
      zoom.CloseButton()->click();
    });
    test::WhenShown<TForm_SelectFotoLibro>(watcher, [&](TForm_SelectFotoLibro& window) {
      EXPECT_EQ(window.TitleStrip()->Text().toStdString(), c.Title);
      EXPECT_EQ(window.List()->currentRow(), c.StartRow);
      if (c.Keyboard) {
        for (int i = c.StartRow; i < c.ChosenRow; ++i)
          QTest::keyClick(window.List(), Qt::Key_Down);
      } else {
        ClickRow(*window.List(), c.ChosenRow);
      }
      EXPECT_EQ(window.PriceLabel()->text().toStdString(), c.Price);
      EXPECT_FALSE(window.Preview()->Picture().isNull());
      test::SaveScreenshot(window, c.Shot);
      QTest::mouseClick(window.Preview(), Qt::LeftButton);
      if (c.Keyboard)
        QTest::keyClick(window.List(), Qt::Key_Return);
      else
        QTest::mouseClick(window.SelezionaButton(), Qt::LeftButton);
      // A window still open here did not accept the choice; rejecting it lets SelectFormatWindow
      // return false, so the test fails instead of waiting.
      if (window.isVisible())
        window.reject();
    });
    EXPECT_TRUE(SelectFormatWindow(selection, nullptr));
    EXPECT_TRUE(zoomed);
    if (target) {
      EXPECT_EQ(target->Get("CODFORMATO").AsString(), c.Code);
      EXPECT_EQ(target->State(), db::DataSetState::Insert); // the page saves it
      // Drops the unposted row, so no case leaves a pending insert behind.
      target->Cancel();
    } else {
      // For photo books the selection hands back the code of a FOTOLIBRI record, and the chosen
      // model is found through it.
      EXPECT_EQ(Scalar("SELECT MODNUMBER FROM FOTOLIBRI WHERE CODICE = " + std::to_string(selection.PhotoBookCode()))
                    .AsString(),
                c.Code);
    }
  }
  EXPECT_TRUE(watcher.Messages.empty());
}

TEST_F(OrderDialogs, SameFormatOfThePhotoIsRefusedAndTheWindowStays) {
  // Puts a print of the same photo in S1015 into the order. The new row below also starts on
  // S1015, so pressing Seleziona without moving picks a duplicate.
  Run("INSERT INTO STAMPE (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, NUMEROCOPIE, PREZZO) VALUES (" +
      std::to_string(editor->OrderCode()) + ", '0004200001', '00042', '00001', 'S1015', 'Stampa 10x15', 1, 1.5);");
  db::DataSet& row = NewRow(editor->Session().Stampe());
  orders::FormatSelection selection = Selection(SelectionMode::Prints, 0, "S1015", &row);
  bool stayed = false;
  test::WhenShown<TForm_SelectFotoLibro>(watcher, [&](TForm_SelectFotoLibro& window) {
    QTest::mouseClick(window.SelezionaButton(), Qt::LeftButton);
    // Noted before Escape is sent, because afterwards the window is closed whether or not the
    // format was refused.
    stayed = window.isVisible();
    QTest::keyClick(window.List(), Qt::Key_Escape);
    if (window.isVisible())
      window.reject();
  });
  EXPECT_FALSE(SelectFormatWindow(selection, nullptr));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(watcher.Messages.size(), 1u);
  // The photo number goes in first and the service second.
  EXPECT_EQ(watcher.Messages[0].toStdString(),
            orders::texts::FormatText(orders::texts::kFormatAlreadyInOrder, {"00001", "00042"}));
  EXPECT_TRUE(row.Get("CODFORMATO").IsNull());
}

TEST_F(OrderDialogs, FurtherFormatCannotTakeTheStartFormatAndAnnullaChangesNothing) {
  db::DataSet& row = NewRow(editor->Session().Stampe());
  // The start value 1 marks a further format for the photo. The list opens on S1318 in row 1 with
  // Seleziona disabled, and moving to row 2 enables it.
  orders::FormatSelection selection = Selection(SelectionMode::Prints, 1, "S1318", &row);
  test::WhenShown<TForm_SelectFotoLibro>(watcher, [&](TForm_SelectFotoLibro& window) {
    EXPECT_EQ(window.List()->currentRow(), 1);
    EXPECT_FALSE(window.SelezionaButton()->isEnabled());
    QTest::keyClick(window.List(), Qt::Key_Down);
    EXPECT_TRUE(window.SelezionaButton()->isEnabled());
    // Has to come after the move to another row: TabTargets skips disabled controls, so Seleziona
    // would not be checked on the start row.
    ExpectTabReachesAll(window, *window.List());
    QTest::mouseClick(window.AnnullaButton(), Qt::LeftButton);
    if (window.isVisible())
      window.reject();
  });
  EXPECT_FALSE(SelectFormatWindow(selection, nullptr));
  EXPECT_TRUE(row.Get("CODFORMATO").IsNull());
  EXPECT_TRUE(watcher.Messages.empty());
}

class Registry : public OrderDialogs {
protected:
  // The names are placed in the SQL text as they are, so they must not contain an apostrophe. No
  // shipping column is filled, which the Copia test relies on.
  int64_t AddCustomer(const std::string& first, const std::string& last) {
    Run("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, CELLULARE, EMAIL) VALUES "
        "('" +
        first + "', '" + last + "', 'Via Garibaldi 12', '20121', 'Milano', 'MI', 'Italia', '3401112223', 'x@y.it');");
    // Read straight after the insert, before another one can change it. The tests use this row id
    // as the customer's CODICE.
    return module->Db().getLastInsertRowid();
  }
  int64_t Customers() { return Scalar("SELECT COUNT(*) FROM ANAGRAFICA").AsInteger(); }
};

TEST_F(Registry, RefusesAPostWithoutAddressThenSavesAndSelectsTheNewCustomer) {
  // The registry is empty and no customer is asked for, so the form opens on a new one filled from
  // this reference. It has no address, which is what the first Seleziona is refused for.
  files::UserReference user;
  user.FirstName = "Mario";
  user.LastName = "Rossi";
  user.Mobile = "3331234567";
  user.Email = "mario.rossi@example.it";
  files::WriteUserReference(ctx.MainDataFile, user);
  // Outside order mode the form has its school height, no shipping panel and a hidden Copia
  // button.
  ctx.OrderMode = false;

  std::vector<QString> afterRefusal;
  test::WhenShown<TForm_Anagrafica>(watcher, [&](TForm_Anagrafica& form) {
    EXPECT_EQ(form.Edit("NOME")->text(), "Mario");
    EXPECT_EQ(form.Edit("EMAIL")->text(), "mario.rossi@example.it");
    EXPECT_EQ(form.Combo("NAZIONE")->currentText(), "Italia");
    EXPECT_EQ(form.height(), TForm_Anagrafica::kSchoolHeight);
    EXPECT_EQ(form.ShippingPanel(), nullptr);
    EXPECT_FALSE(form.CopiaButton()->isVisibleTo(&form));
    test::SaveScreenshot(form, "D_registry_school");
    // The first attempt must fail and leave the form open for typing. Name and e-mail are already
    // filled and the country is Italia, so only address, postcode, city and province are missing.
    QTest::mouseClick(form.SelezionaButton(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClicks(form.Edit("INDIRIZZO"), "Via Appia Nuova 3");
    QTest::keyClicks(form.Edit("CAP"), "00179");
    QTest::keyClicks(form.Edit("CITTA"), "Roma");
    // Typed in small letters on purpose: the database must hold RM.
    QTest::keyClicks(form.Combo("PROVINCIA")->lineEdit(), "rm");
    QTest::mouseClick(form.SelezionaButton(), Qt::LeftButton);
    if (form.isVisible())
      form.reject();
  });
  // Neither the -1 passed for "no customer" nor a row id, so a result that was never written would
  // show.
  int64_t chosen = -7;
  EXPECT_EQ(ShowAnagrafica(*module, ctx, -1, chosen, nullptr), mrOk);
  // One message for two presses of Seleziona: the second is accepted without a word.
  ASSERT_EQ(watcher.Messages.size(), 1u);
  EXPECT_EQ(watcher.Messages[0].toStdString(),
            "A T T E N Z I O N E! \n\nI dati seguenti sono necessari per poter proseguire, immetterli per "
            "continuare:\n\n- Indirizzo\n- Cap\n- Città\n- Provincia\n");
  EXPECT_EQ(Customers(), 1);
  EXPECT_EQ(chosen, Scalar("SELECT CODICE FROM ANAGRAFICA").AsInteger());
  EXPECT_EQ(Scalar("SELECT PROVINCIA FROM ANAGRAFICA").AsString(), "RM");
  EXPECT_EQ(Scalar("SELECT CITTA FROM ANAGRAFICA").AsString(), "Roma");
  EXPECT_EQ(Scalar("SELECT NAZIONE FROM ANAGRAFICA").AsString(), "Italia");
}

TEST_F(Registry, CopiaFillsShippingAndLastsOnlyWithSeleziona) {
  AddCustomer("Luca", "Bianchi");
  const int64_t verdi = AddCustomer("Anna", "Verdi");
  // The cancelled pass has to come first. Once a copy has been kept, INDIRIZZODEST is filled and
  // could no longer show that Escape discarded the change.
  for (const bool keep : {false, true}) {
    test::WhenShown<TForm_Anagrafica>(watcher, [&](TForm_Anagrafica& form) {
      // ShippingPanel is null when the form is built without it, and the steps below need its
      // fields, so the handler closes the form and leaves.
      if (!form.ShippingPanel()) {
        ADD_FAILURE() << "no shipping panel";
        form.reject();
        return;
      }
      EXPECT_EQ(form.Edit("NOME")->text(), "Anna");
      QTest::mouseClick(form.CopiaButton(), Qt::LeftButton);
      EXPECT_EQ(form.Edit("INDIRIZZODEST")->text(), "Via Garibaldi 12");
      EXPECT_EQ(form.Combo("PROVINCIADEST")->currentText(), "MI");
      EXPECT_EQ(form.Combo("NAZIONEDEST")->currentText(), "Italia");
      EXPECT_TRUE(form.SalvaButton()->isEnabled());
      if (keep) {
        test::SaveScreenshot(form, "D_registry_shipping");
        form.SelezionaButton()->setFocus();
        QTest::keyClick(form.SelezionaButton(), Qt::Key_Return);
      } else {
        // Escape comes after Copia has filled the fields and enabled Salva, so there is an unsaved
        // change to discard.
        QTest::keyClick(form.Edit("NOME"), Qt::Key_Escape);
      }
      if (form.isVisible())
        form.reject();
    });
    int64_t chosen = -1;
    EXPECT_EQ(ShowAnagrafica(*module, ctx, verdi, chosen, nullptr), keep ? mrOk : mrCancel);
    // After a cancel the caller's value must be untouched, here the -1 it started with.
    EXPECT_EQ(chosen, keep ? verdi : -1);
    const std::string sql = "SELECT INDIRIZZODEST FROM ANAGRAFICA WHERE CODICE = " + std::to_string(verdi);
    EXPECT_EQ(Scalar(sql).AsString(), keep ? "Via Garibaldi 12" : "");
  }
  EXPECT_TRUE(watcher.Messages.empty());
}

TEST_F(Registry, ListIsDrawnAsSpecifiedAndEveryControlIsReachable) {
  AddCustomer("Luca", "Bianchi");
  const int64_t verdi = AddCustomer("Anna", "Verdi");
  // Shown directly and not through ShowAnagrafica, so the test body keeps control and can look at
  // the form between the keys.
  TForm_Anagrafica form(*module, ctx);
  form.Prepare(-1);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTableView& list = *form.List();
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Cognome");
  // Bianchi is in row 0 and Verdi in row 1; the text puts the surname first.
  EXPECT_EQ(list.model()->index(1, 0).data().toString(), "Verdi Anna");

  // The first row is current: yellow band; the second on the list's colour with the
  // line under each row.
  const QImage picture = list.viewport()->grab().toImage();
  // These rectangles and the grabbed picture both start at the viewport's corner, so the
  // coordinates can be used as pixel positions as long as the screen is not scaled.
  const QRect first = list.visualRect(list.model()->index(0, 0));
  const QRect second = list.visualRect(list.model()->index(1, 0));
  // Samples are taken 3 pixels inside the right edge, away from the names at the left.
  EXPECT_EQ(QColor(picture.pixel(first.right() - 3, first.center().y())), TCustomerListDelegate::SelectedBackground());
  EXPECT_EQ(QColor(picture.pixel(second.right() - 3, second.center().y())), list.palette().color(QPalette::Base));
  // QRect::bottom is the last pixel line inside the rectangle: a row with top 20 and height 20 has
  // bottom 39. The separator is therefore part of the row itself.
  EXPECT_EQ(QColor(picture.pixel(second.right() - 3, second.bottom())), TCustomerListDelegate::LineColour());
  // Where the letters fall depends on the font, so the row is searched until one pixel has exactly
  // the text colour. The scan stops short of the bottom line, which keeps the separator out of it.
  bool yellowText = false;
  for (int x = second.left(); x < second.right() && !yellowText; ++x)
    for (int y = second.top(); y < second.bottom() && !yellowText; ++y)
      yellowText = QColor(picture.pixel(x, y)) == TCustomerListDelegate::TextColour();
  EXPECT_TRUE(yellowText);

  // The arrow key moves to the next customer.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down);
  // Moving in the list must change the form's current customer and its fields too, not just the
  // highlighted row.
  EXPECT_EQ(form.CurrentCode(), verdi);
  EXPECT_EQ(form.Edit("NOME")->text(), "Anna");

  ExpectTabReachesAll(form, list);
  // Going through every field by Tab without typing must not put the record into editing.
  EXPECT_EQ(form.Registry().Data().State(), db::DataSetState::Browse);
  form.ChiudiButton()->setFocus();
  QTest::keyClick(form.ChiudiButton(), Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  // Leaving by Chiudi counts as a cancel, even when nothing was changed.
  EXPECT_EQ(form.result(), mrCancel);
}

} // namespace
} // namespace quorvi::ui
