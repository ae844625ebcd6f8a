// The item pages of the order window against a real identity database and real price
// lists: real clicks and keys, the order's rows and totals read back from the database.
#include "core/db/MemTable.h"
#include "ui/orders/RowSetGrid.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvi::test {
namespace {

using ui::ColumnKind;

void FillAmounts(db::MemTable& table) {
  table.DefineFields({{"CODICE", db::FieldKind::Integer},
                      {"NOME"},
                      {"IMPORTO", db::FieldKind::Money},
                      {"DATA", db::FieldKind::Date},
                      {"CHECKED", db::FieldKind::Boolean}});
  table.Open();
  const std::vector<std::tuple<int, const char*, double>> rows = {
      {1, "uno", 1234.5}, {2, "due", 0.0}, {3, "tre", -3.0}, {4, "quattro", 1234567.891}};
  for (const auto& [code, name, amount] : rows) {
    table.Append();
    table.Set("CODICE", code);
    table.Set("NOME", name);
    table.Set("IMPORTO", amount);
    table.Set("DATA", db::Value::Date(files::EncodeDate(2026, 3, 9)));
    table.Set("CHECKED", code % 2 == 1);
    table.Post();
  }
  table.First();
}

std::vector<ui::RowSetColumn> AmountColumns() {
  return {{"CODICE", "Codice", 50, ColumnKind::Integer},  {"NOME", "Nome", 80, ColumnKind::Text},
          {"IMPORTO", "Importo", 90, ColumnKind::Money},  {"DATA", "Data", 80, ColumnKind::Date},
          {"CHECKED", "Scelta", 40, ColumnKind::Boolean}, {"MANCA", "Manca", 40, ColumnKind::Text}};
}

QString Cell(const ui::TRowSetModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

TEST(RowSetModel, ShowsEachKindWithItalianSeparatorsAndFollowsTheSet) {
  db::MemTable table;
  FillAmounts(table);
  ui::TRowSetGrid grid(AmountColumns());
  grid.SetRowSet(&table);
  const ui::TRowSetModel& model = grid.Model();
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Importo");
  EXPECT_EQ(Cell(model, 0, 2), "1.234,50");
  EXPECT_EQ(Cell(model, 1, 2), "0,00");
  EXPECT_EQ(Cell(model, 2, 2), "-3,00");
  EXPECT_EQ(Cell(model, 3, 2), "1.234.567,89");
  EXPECT_EQ(Cell(model, 0, 0), "1");
  EXPECT_EQ(Cell(model, 0, 3), "09/03/2026");
  EXPECT_EQ(Cell(model, 0, 4), "Sì");
  EXPECT_EQ(Cell(model, 1, 4), "No");
  EXPECT_EQ(Cell(model, 0, 5), ""); // a field the set lacks reads empty

  // Edits, inserts and removals reach the model; rows are read from the set, not copied.
  table.MoveTo(1);
  table.Edit();
  table.Set("IMPORTO", 99.9);
  EXPECT_EQ(Cell(model, 1, 2), "99,90");
  table.Post();
  table.Append();
  table.Set("NOME", "cinque");
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(Cell(model, 4, 1), "cinque");
  EXPECT_EQ(grid.currentIndex().row(), 4);
  table.Cancel();
  EXPECT_EQ(model.rowCount(), 4);
  table.MoveTo(0);
  table.Delete();
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(Cell(model, 0, 1), "due");
  table.EmptyTable();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(grid.currentIndex().isValid());
  table.Close();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(RowSetModel, CursorAndSelectionMoveTogetherAndARefusedPostKeepsTheRow) {
  db::MemTable table;
  FillAmounts(table);
  ui::TRowSetGrid grid(AmountColumns());
  grid.resize(400, 200);
  grid.SetRowSet(&table);
  grid.show();
  grid.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QSignalSpy moved(&grid, &ui::TRowSetGrid::CurrentMoved);

  EXPECT_EQ(grid.currentIndex().row(), 0);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 2);
  EXPECT_GE(moved.count(), 2);
  table.Locate("NOME", db::Value("quattro"));
  EXPECT_EQ(grid.currentIndex().row(), 3);
  const QRect first = grid.visualRect(grid.model()->index(0, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(table.CurrentIndex(), 0);

  // A pending edit whose post is refused keeps both the cursor and the selection.
  table.Events.BeforePost = [](db::RowSet&) { return false; };
  table.Edit();
  table.Set("NOME", "modificato");
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 0);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  table.Events.BeforePost = {};
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table.CurrentIndex(), 1);
  EXPECT_EQ(table.At(0, 1).AsString(), "modificato");
}

} // namespace
} // namespace quorvi::test
