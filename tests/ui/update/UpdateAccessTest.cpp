// The update window on every desktop (light, dark, larger font) and with the keyboard
// alone: its grid reads and names its state icons, Enter updates, Escape closes.
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/UpdateApply.h"
#include "ui/app/Aiuto.h"
#include "ui/net/UpdateWindow.h"

#include "core/customer/CustomerFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"
#include "ui/WindowWatcher.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <unistd.h>

#include <memory>

using namespace quorvi;
using ui::TForm_Update;

namespace {

using quorvi::test::Key;

// The school identity with every price list offered again, and a program version whose
// setup the server does not have: the window starts nothing.
class UpdateAccessTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ActivateAndOpen("SCUOLAVERDI");
    // The process id in the name keeps two test runs going at once from sharing a setup file.
    Context.Settings.SetupFileName = "Setup_UiAccess_" + std::to_string(::getpid()) + ".sh";
    Watcher.AnswerMessages({});
  }

  // Item 0 is the program and carries a version text; the others carry a list number. The lists of
  // a fresh folder are at 1, so 2 offers each of them.
  void LeaveDescriptor() {
    files::TDataFile descriptor(Context.DescriptorFile());
    for (int index = 0; index < net::kUpdateItems; ++index) {
      files::UpdateRecord record;
      record.VersionText = index == 0 ? "99.0.0.0" : "";
      record.Number = index == 0 ? 0 : 2;
      descriptor.Write("VERSIONE", files::DescriptorKey(index), record.ToBytes());
    }
  }

  // The descriptor is written again for every window, because building a TForm_Update removes it.
  // It has to be there before the constructor runs.
  TForm_Update& Show() {
    LeaveDescriptor();
    Window = std::make_unique<TForm_Update>(Context);
    Window->show();
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    return *Window;
  }

  // Column 0 holds a digit as its text; the accessible text is what a screen reader announces in
  // its place. Every row must have an item in that column.
  static QStringList StateNames(QTableWidget& grid) {
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
      names << grid.item(row, 0)->data(Qt::AccessibleTextRole).toString();
    return names;
  }

  std::unique_ptr<TForm_Update> Window;
  test::WindowWatcher Watcher;
};

TEST_F(UpdateAccessTest, UpdateOnEveryDesktop) {
  test::OnEveryDesktop(
      [this]() -> QWidget& { return Show(); },
      [](QWidget& window, const char* view) {
        auto& form = static_cast<TForm_Update&>(window);
        test::ExpectUsableByEveryone(form, view);
        // The grid's own white on grey, cell by cell, and rows tall enough for it.
        QTableWidget& grid = *form.StringGrid();
        EXPECT_FALSE(grid.verticalScrollBar()->isVisible())
            << view << ": every row in view, as the grid takes no keyboard focus";
        // grab() returns device pixels while the cell rectangles below are in logical ones.
        // Scaling to the form's size makes them match: at a ratio of 2, a cell at x = 50 would
        // otherwise be looked for at half its real position, 100.
        const QImage picture = form.grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(form.size());
        for (int row = 0; row < grid.rowCount(); ++row)
          for (int column : {1, 2}) {
            // visualRect is relative to the grid's viewport, so its corner is mapped to the form
            // before it is used on the picture of the form.
            const QRect cell = grid.visualRect(grid.model()->index(row, column));
            EXPECT_GE(test::CaptionContrast(picture, QRect(grid.viewport()->mapTo(&form, cell.topLeft()), cell.size())),
                      4.5)
                << view << ": row " << row << " column " << column;
            EXPECT_GE(cell.height(), grid.fontMetrics().height()) << view;
            EXPECT_GE(cell.width(), grid.fontMetrics().horizontalAdvance(grid.item(row, column)->text()))
                << view << ": row " << row << " column " << column;
          }
        // The view name becomes part of the file name: "light, font 1.5x" gives "update_light_font
        // 15x".
        test::SaveScreenshot(form,
                             QStringLiteral("update_") + QString::fromLatin1(view).replace(", ", "_").replace(".", ""));
      });
}

TEST_F(UpdateAccessTest, EnterUpdatesAndTheStatesAreNamed) {
  TForm_Update& form = Show();
  EXPECT_EQ(QApplication::focusWidget(), form.AggiornaButton());
  QTableWidget& grid = *form.StringGrid();
  EXPECT_EQ(StateNames(grid), QStringList(grid.rowCount(), "Da scaricare"));

  QStringList whileRunning;
  // Catches the states in the middle of the run, while row 1 is downloading. Each change to that
  // cell while its text is "1" takes a new reading and the last one counts, so it does not matter
  // whether the text or the accessible name is set first.
  QObject::connect(&grid, &QTableWidget::itemChanged, &form, [&](QTableWidgetItem* item) {
    if (item->column() == 0 && item->row() == 1 && item->text() == "1")
      whileRunning = StateNames(grid);
  });
  // The lines after this one expect the whole update to have run and the window to have closed by
  // the time the key press returns.
  Key(Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), net::kUpdateApplied);
  EXPECT_EQ(whileRunning, QStringList({"Scaricato", "In scaricamento", "Da scaricare", "Da scaricare", "Da scaricare",
                                       "Da scaricare"}));
  // The program's row ends as "Scaricato" too, although its setup is not on the server: the state
  // tells that the row was dealt with.
  EXPECT_EQ(StateNames(grid), QStringList(grid.rowCount(), "Scaricato"));
}

TEST_F(UpdateAccessTest, F1ShowsTheGuideAndEscapeClosesTheWindowWhenNothingRuns) {
  TForm_Update& form = Show();
  bool guide = false;
  // The guide is closed from inside the action, so that the F1 key press below can return.
  test::WhenShown<ui::TForm_Aiuto>(Watcher, [&guide](ui::TForm_Aiuto& shown) {
    guide = true;
    shown.reject();
  });
  Key(Qt::Key_F1);
  EXPECT_TRUE(guide);
  // The guide took the activation with it; without waiting for the window to have it back, Escape
  // could miss it.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), ui::kUpdateClosed);
}

} // namespace
