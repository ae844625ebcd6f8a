/*
 * Exercises an in-memory table through its cursor: rows are appended, set and posted, then sorted,
 * searched, edited and cancelled, and the results are read back by walking the rows. Checks on the
 * current row depend on the calls before them, since appending, locating and walking share one
 * cursor. Listeners are told of a move by zero-based row, while RecNo counts from one.
 */
#include "core/db/MemTable.h"

#include <gtest/gtest.h>

using namespace quorvi::db;

namespace {

void FillVideos(MemTable& table, const std::vector<std::tuple<std::string, std::string, double>>& rows) {
  table.DefineFields({{"SERVIZIO"}, {"DESCRIZIONE"}, {"PREZZO", FieldKind::Money}});
  table.Open();
  for (const auto& [service, description, price] : rows) {
    table.Append();
    table.Set("SERVIZIO", service);
    table.Set("DESCRIZIONE", description);
    table.Set("PREZZO", price);
    table.Post();
  }
}

// Walks the table with its own cursor, so the caller's current row is lost and the last row is
// current afterwards.
std::vector<std::string> Column(MemTable& table, const char* field) {
  std::vector<std::string> out;
  for (table.First(); !table.Eof(); table.Next())
    out.push_back(table.Get(field).AsString());
  return out;
}

} // namespace

TEST(MemTableTest, SortsStablyIgnoringCaseAndKeepsBookmarks) {
  MemTable table({{"NAME"}, {"N", FieldKind::Integer}});
  table.Open();
  for (auto [name, n] : std::vector<std::pair<const char*, int>>{{"beta", 1}, {"Alfa", 2}, {"alfa", 3}, {"", 4}}) {
    table.Append();
    table.Set("NAME", name);
    table.Set("N", n);
    table.Post();
  }
  table.Append();
  table.Set("N", 0); // NAME stays null
  table.Post();
  table.Locate("N", 1);
  const Bookmark beta = table.GetBookmark();

  table.SortOnFields({"NAME"});
  // Null sorts before the empty text, and Alfa (2) stays ahead of alfa (3) because they are equal
  // without case and were appended in that order.
  EXPECT_EQ(Column(table, "N"), (std::vector<std::string>{"0", "4", "2", "3", "1"}));
  EXPECT_EQ(table.RecNo(), 5); // walked to the end above
  table.SortOnFields({"NAME"}, true, true);
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_EQ(table.Get("NAME").AsString(), "beta");
  ASSERT_TRUE(table.GotoBookmark(beta));
  EXPECT_EQ(table.Get("N").AsInteger(), 1);

  table.SortOnFields({"N"}, false);
  EXPECT_EQ(Column(table, "NAME"), (std::vector<std::string>{"", "beta", "Alfa", "alfa", ""}));
}

TEST(MemTableTest, CursorEditingAndEmptying) {
  MemTable table;
  FillVideos(table, {{"00002", "Recita", 15.0}, {"00001", "Gita", 10.0}});
  table.SortOnFields({"SERVIZIO"});
  EXPECT_EQ(table.Get("DESCRIZIONE").AsString(), "Gita");
  EXPECT_TRUE(table.Locate("descrizione", "RECITA", {.CaseInsensitive = true}));
  table.Edit();
  table.Set("PREZZO", 12.5);
  table.Cancel();
  EXPECT_DOUBLE_EQ(table.Get("PREZZO").AsFloat(), 15.0);
  table.Insert(); // before the current row
  // Recita was row 2, so the inserted row takes number 2 and Recita moves down; Cancel then
  // removes the unposted row.
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(table.RecordCount(), 3);
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 2);

  table.EmptyTable();
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.RecNo(), 0);
  EXPECT_TRUE(table.Get("PREZZO").IsNull());
  EXPECT_TRUE(table.Edit()); // an empty table inserts instead
  EXPECT_EQ(table.State(), DataSetState::Insert);
}

TEST(MemTableTest, APostedRowTakesItsPlaceInTheOrderAndTheModelsHearTheMove) {
  MemTable table({{"KEY"}, {"N", FieldKind::Integer}});
  table.Open();
  const auto add = [&table](const char* key, int n) {
    table.Append();
    table.Set("KEY", key);
    table.Set("N", n);
    table.Post();
  };
  for (const auto& [key, n] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"c", 2}, {"e", 3}})
    add(key, n);
  ASSERT_TRUE(table.PlaceCurrentInOrder("KEY")) << "already in place";

  std::vector<std::pair<ChangeKind, int>> heard;
  const int listener =
      table.AddListener([&heard](const Change& change) { heard.emplace_back(change.Kind, change.Row); });
  add("c", 4);
  // Drops what appending and posting reported, so that only the move is compared.
  heard.clear();
  ASSERT_TRUE(table.PlaceCurrentInOrder("KEY"));
  // The new c sits at index 3 after a, c and e, and goes to index 2, behind the older c and before
  // e.
  const std::vector<std::pair<ChangeKind, int>> moved = {
      {ChangeKind::RowRemoved, 3}, {ChangeKind::RowInserted, 2}, {ChangeKind::CurrentChanged, 2}};
  EXPECT_EQ(heard, moved);
  EXPECT_EQ(Column(table, "N"), (std::vector<std::string>{"1", "2", "4", "3"})) << "last among equals";

  table.Locate("N", 3);
  table.Edit();
  // The key e becomes 0, which sorts before a, so the row has to go from last to first.
  table.Set("KEY", "0");
  EXPECT_FALSE(table.PlaceCurrentInOrder("KEY")) << "not while the row is being edited";
  table.Post();
  ASSERT_TRUE(table.PlaceCurrentInOrder("KEY"));
  EXPECT_EQ(table.Get("N").AsInteger(), 3) << "the row stays current";
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_EQ(Column(table, "KEY"), (std::vector<std::string>{"0", "a", "c", "c"}));
  // The listener holds a reference to heard, which is destroyed before the table, so it is taken
  // off first.
  table.RemoveListener(listener);
}
