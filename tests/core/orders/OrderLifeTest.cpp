// Opening and creating orders, the closed-order guard, customer, notes and the page rule.
#include "core/orders/OrderTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

using orders::PrintKind;
namespace texts = orders::texts;

// Open without a code creates an order, and Open with a code must find that row again. The count
// of 1 after both shows that reopening inserts nothing.
TEST_F(OrderFixture, NewOrderIsCreatedOnceAndReopened) {
  const int64_t code = Open().OrderCode();
  EXPECT_GE(code, 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORDINI").AsInteger(), 1);
  // The mode comes from the context, where SetUp has switched OrderMode on.
  EXPECT_EQ(Scalar("SELECT ORDERMODE FROM ORDINI").AsInteger(), 1);
  EXPECT_EQ(Open(code).OrderCode(), code);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ORDINI").AsInteger(), 1);
  EXPECT_EQ(editor->Session().Ordini().Get("CODICE").AsInteger(), code);
}

// An order whose mode is NULL takes it from the identity when it is opened: 1 with OrderMode on, 0
// with it off. Both the table and the session's state must show the repaired value.
TEST_F(OrderFixture, NullModeIsRepairedFromTheIdentity) {
  for (const bool orderMode : {true, false}) {
    ctx.OrderMode = orderMode;
    const int64_t code = Open().OrderCode();
    Run("UPDATE ORDINI SET ORDERMODE = NULL WHERE CODICE = " + std::to_string(code));
    // The repair happens while opening, so the order has to be opened again after the update.
    Open(code);
    EXPECT_EQ(Scalar("SELECT ORDERMODE FROM ORDINI WHERE CODICE = " + std::to_string(code)).AsInteger(),
              orderMode ? 1 : 0);
    EXPECT_EQ(editor->Session().State().FormOrderMode.Stored(), orderMode ? 1 : 0);
    Run("UPDATE ORDINI SET CHIUSO = 1");
  }
}

TEST_F(OrderFixture, FirstCustomerIsAssignedAndChangesAreKept) {
  // With no customers in the table the session reports -1.
  EXPECT_EQ(Open().Session().Customer(), -1);
  Run("INSERT INTO ANAGRAFICA (NOME) VALUES ('Primo');");
  Run("INSERT INTO ANAGRAFICA (NOME) VALUES ('Secondo');");
  // The code is passed by value, so it has been read from the old editor before Open destroys it.
  // Opening with customers present is what assigns the first one.
  orders::OrderSession& session = Open(editor->OrderCode()).Session();
  EXPECT_EQ(session.Customer(), 1);
  EXPECT_EQ(session.Anagrafica().Get("NOME").AsString(), "Primo");
  session.ChangeCustomer(2);
  EXPECT_EQ(Count("CLIENTE"), 2);
  // Read through a second connection, so this fails if ChangeCustomer leaves its update pending.
  EXPECT_EQ(Committed("SELECT CLIENTE FROM ORDINI").AsInteger(), 2) << "the window does not commit it";
  EXPECT_EQ(session.Anagrafica().Get("NOME").AsString(), "Secondo");
}

// The limit counts characters, not bytes. The letter takes two bytes in UTF-8, so 130 of them are
// 260 bytes and the stored note must be 256; a cut at 128 bytes would leave just 64 letters.
TEST_F(OrderFixture, NoteIsCutTo128Characters) {
  orders::OrderSession& session = Open().Session();
  std::string note;
  for (int i = 0; i < 130; ++i)
    note += "è";
  ASSERT_TRUE(session.SetCustomerNote(note));
  const std::string stored = Scalar("SELECT NOTE FROM ORDINI").AsString();
  EXPECT_EQ(stored.size(), 128 * std::string("è").size());
  EXPECT_EQ(Committed("SELECT NOTE FROM ORDINI").AsString(), stored) << "the window does not commit it";
}

TEST_F(OrderFixture, LeavingAPageWithARowWithoutFormatKeepsThePage) {
  AddFavourites(1);
  orders::OrderSession& session = Open().Session();
  ASSERT_TRUE(session.ShowPage(session.StartPage()));
  // ShowPage returns false for the page already on show as well as for a refused change, so false
  // alone does not mean that something is wrong.
  EXPECT_FALSE(session.ShowPage(orders::kPagePrints)) << "the tab already shown";
  // An empty script cancels the window. The row begun for the photo has to go with it, which the
  // empty Stampe below confirms.
  prompts.Selections = {{}};
  EXPECT_FALSE(editor->Prints().AddCurrentFavourite(PrintKind::Prints)) << "cancelled selection";
  EXPECT_TRUE(session.Stampe().IsEmpty());

  // A further row without format, as the special page leaves it.
  ASSERT_TRUE(editor->Prints().AddCurrentFavourite(PrintKind::Special));
  ASSERT_TRUE(session.ShowPage(orders::kPageSpecial));
  // Leaving is refused while the current row has no format: one message is shown and the current
  // page stays the same.
  EXPECT_FALSE(session.ShowPage(orders::kPageSummary));
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kFormatNeeded});
  EXPECT_EQ(session.State().CurrentPage, orders::kPageSpecial);
  // Once a format is chosen the same page change succeeds. It also posts the row, so the count in
  // the order goes up without a separate Save.
  prompts.Selections = {{"S02"}};
  ASSERT_TRUE(editor->Prints().ChooseFormat(PrintKind::Special));
  EXPECT_TRUE(session.ShowPage(orders::kPageSummary)) << "the row is posted on the way out";
  EXPECT_EQ(Count("TOTSPECIALI"), 1);
}

TEST_F(OrderFixture, StartPageAndTabsFollowTheOptions) {
  ctx.PhotoBooks = false;
  orders::OrderSession& session = Open().Session();
  EXPECT_EQ(session.StartPage(), orders::kPagePrints);
  EXPECT_FALSE(session.PageVisible(orders::kPagePhotoBook));
  EXPECT_FALSE(session.PageVisible(orders::kPageVideos));
  EXPECT_TRUE(session.PageVisible(orders::kPageAccessories));
  // Changed while the order is open: the start page follows at once, so the session reads the
  // option when asked and does not keep a copy from opening.
  ctx.PhotoLists = true;
  EXPECT_EQ(session.StartPage(), orders::kPagePhotoLists);
}

// Every table of the database, as text, to see that nothing was written.
std::string Snapshot(db::Tdm_Main& module) {
  std::string all;
  for (const char* table :
       {"ORDINI", "STAMPE", "SPECIAL", "FOTOLIBRI", "FOTOL", "LISTAFOTO", "VIDEO", "ACCESSORI", "PREFERITE"}) {
    // Sorted by code so that two snapshots differ only when the data does. Reading through the
    // module's own connection also brings out writes that are not yet committed.
    db::Statement statement(module.Db(), std::string("SELECT * FROM ") + table + " ORDER BY CODICE");
    while (statement.Step())
      for (int i = 0; i < statement.ColumnCount(); ++i)
        all += statement.Column(i).AsString() + "|";
    all += "\n";
  }
  return all;
}

// Builds an order with something of every kind, closes it and then tries the actions one by one.
// Each must be refused with the same message and leave the tables as they were.
TEST_F(OrderFixture, EveryActionIsRefusedOnAClosedOrder) {
  AddFavourites(3);
  files::ServiceRecord video;
  video.Number = "00042";
  video.Videos = 1;
  video.VideoPrice = 20.0;
  ctx.Services = files::ServiceList{{"S1", video}};
  ctx.PhotoListCount = 5;
  orders::OrderEditor& order = Open();
  // The two scripts serve the print and the book model. Adding a special print in between opens no
  // selection window, so it does not use up the second one.
  prompts.Selections = {{"P10"}, {"B20"}};
  ASSERT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(order.Prints().Save(PrintKind::Prints));
  ASSERT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Special));
  // Drops the special row, which has no format yet. The special print that stays in the order is
  // added further down and gets S01 before it is saved.
  order.Prints().CancelEdit(PrintKind::Special);
  ASSERT_TRUE(order.Book().ChooseModel());
  ASSERT_TRUE(order.Book().AddCurrentFavourite());
  ASSERT_TRUE(order.Book().SetCover());
  ASSERT_TRUE(order.Lists().AddCurrentFavourite());
  ASSERT_TRUE(order.Videos().AddHighlighted());
  ASSERT_TRUE(order.Accessories().AddHighlighted());
  ASSERT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Special));
  prompts.Selections = {{"S01"}};
  ASSERT_TRUE(order.Prints().ChooseFormat(PrintKind::Special));
  ASSERT_TRUE(order.Prints().Save(PrintKind::Special));
  // No message so far means that no step of the preparation was refused, so the refusals below are
  // due to the closing alone.
  ASSERT_TRUE(prompts.Messages.empty());
  Run("UPDATE ORDINI SET CHIUSO = 1");

  // Saved first because Open destroys the editor that order refers to.
  const int64_t code = order.OrderCode();
  const std::string before = Snapshot(*module);
  Open(code);
  EXPECT_EQ(Snapshot(*module), before) << "opening a closed order writes nothing";
  // The preparation has opened windows too, so the check at the end compares with this number and
  // not with zero.
  const size_t selectionsBefore = prompts.OpenedOn.size();
  // Yes answers and valid codes are laid ready on purpose: an action that got past the guard would
  // then run through and change the data, instead of stopping at a cancelled window and looking
  // refused.
  prompts.Answers = {true, true};
  prompts.Selections = {{"P20"}, {"P20"}, {"S02"}, {"B10"}};
  SelectFavourite(3);
  orders::OrderEditor& closed = *editor;
  using Action = std::function<bool()>;
  // Each entry reduces an action to a bool where false means refused. AddAllFavourites returns a
  // number, so it is compared with 0.
  const std::vector<std::pair<const char*, Action>> actions = {
      {"add print", [&] { return closed.Prints().AddCurrentFavourite(PrintKind::Prints); }},
      {"add all", [&] { return closed.Prints().AddAllFavourites() > 0; }},
      {"further format", [&] { return closed.Prints().AddFurtherFormat(PrintKind::Prints); }},
      {"choose format", [&] { return closed.Prints().ChooseFormat(PrintKind::Prints); }},
      {"copies +", [&] { return closed.Prints().StepCopies(PrintKind::Prints, 1); }},
      {"copies typed", [&] { return closed.Prints().SetCopies(PrintKind::Prints, 7); }},
      {"remove print", [&] { return closed.Prints().Remove(PrintKind::Prints); }},
      {"add special", [&] { return closed.Prints().AddCurrentFavourite(PrintKind::Special); }},
      {"special format", [&] { return closed.Prints().ChooseFormat(PrintKind::Special); }},
      {"special copies", [&] { return closed.Prints().StepCopies(PrintKind::Special, -1); }},
      {"remove special", [&] { return closed.Prints().Remove(PrintKind::Special); }},
      {"book model", [&] { return closed.Book().ChooseModel(); }},
      {"book photo", [&] { return closed.Book().AddCurrentFavourite(); }},
      {"book photo out", [&] { return closed.Book().RemovePhoto(); }},
      {"cover", [&] { return closed.Book().SetCover(); }},
      {"cover out", [&] { return closed.Book().RemoveCover(); }},
      {"book copies", [&] { return closed.Book().StepCopies(1); }},
      {"remove book", [&] { return closed.Book().RemoveBook(); }},
      {"list photo", [&] { return closed.Lists().AddCurrentFavourite(); }},
      {"list photo out", [&] { return closed.Lists().Remove(); }},
      {"video", [&] { return closed.Videos().AddHighlighted(); }},
      {"video copies", [&] { return closed.Videos().StepCopies(1); }},
      {"video note", [&] { return closed.Videos().SetNote("Giulia"); }},
      {"remove video", [&] { return closed.Videos().Remove(); }},
      {"accessory", [&] { return closed.Accessories().AddHighlighted(); }},
      {"accessory copies", [&] { return closed.Accessories().StepCopies(1); }},
      {"remove accessory", [&] { return closed.Accessories().Remove(); }},
      {"note", [&] { return closed.Session().SetCustomerNote("tardi"); }},
  };
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    // Cleared for each action so that the comparison demands exactly one message, the one about
    // the closed order.
    prompts.Messages.clear();
    EXPECT_FALSE(action());
    EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kOrderClosed});
    // Compared with the snapshot taken before the order was opened, so small changes cannot add up
    // unnoticed from one action to the next.
    EXPECT_EQ(Snapshot(*module), before);
  }
  prompts.Messages.clear();
  // Kept out of the table because its outcome is judged by the data and the questions, not by a
  // returned value.
  closed.Summary().ChooseMode(db::OrderMode::ShipCashOnDelivery);
  EXPECT_EQ(Snapshot(*module), before) << "the mode of a closed order stays";
  EXPECT_TRUE(prompts.Questions.empty()) << "no question before the guard";
  EXPECT_EQ(prompts.OpenedOn.size(), selectionsBefore) << "no selection window on a closed order";
}

} // namespace
} // namespace quorvi::test
