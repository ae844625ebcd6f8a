/*
 * Gives order tests a working OrderEditor on a temporary data folder, with no window involved.
 * SetUp writes the price files, then opens the database through the module; Open builds an editor
 * on that module, the context and the scripted prompts. Whatever the editor asks is answered from
 * the script and recorded, so a test can check both the outcome and what the user was shown.
 * Scalar and its relatives read through the module's own connection and see pending changes, while
 * Committed reads through a second one.
 */
#pragma once
// An identity database in a temporary data folder with the four price lists and the
// shipping cost, checked favourites, and an order editor whose questions a test scripts.
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "core/orders/FormatSelection.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderPrompts.h"

#include "PriceListFixture.h"
#include "support/TempDir.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvi::test {

// Answers in the order given. A selection script lists the codes the user tries in
// turn ("Seleziona" on each until one closes the window); an empty script is "Annulla".
class ScriptedPrompts : public orders::IOrderPrompts {
public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  // A question without a scripted answer fails the test and counts as no. Returning here also
  // keeps front and pop_front away from an empty deque, where they are undefined.
  bool AskYesNo(const std::string& text) override {
    Questions.push_back(text);
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return false;
    }
    const bool yes = Answers.front();
    Answers.pop_front();
    return yes;
  }
  // The code the window opens on is recorded before anything moves the cursor. A Chooser, when
  // set, takes the whole decision and leaves the queued scripts untouched.
  bool SelectFormat(orders::FormatSelection& selection) override {
    OpenedOn.push_back(selection.Table().Get("CODFORMATO").AsString());
    if (Chooser)
      return Chooser(selection);
    // Running out of scripts is a cancelled window, not a test failure as it is in AskYesNo.
    if (Selections.empty())
      return false;
    // Copied because pop_front destroys the element.
    const std::vector<std::string> codes = Selections.front();
    Selections.pop_front();
    for (const auto& code : codes) {
      selection.Table().Locate("CODFORMATO", db::Value(code));
      // A choice may be refused with the window still open. With the script {"P10", "P13"}, a
      // refused P10 leaves its message in Messages and P13 is tried next; when the codes run out
      // the window counts as cancelled.
      const orders::SelectOutcome outcome = selection.Seleziona();
      if (outcome.Closed)
        return true;
      if (!outcome.Message.empty())
        Messages.push_back(outcome.Message);
    }
    return false;
  }

  // OpenedOn gets one entry for each window opened, so its size tells whether a selection was
  // offered at all.
  std::vector<std::string> Messages, Questions, OpenedOn;
  std::deque<bool> Answers;
  std::deque<std::vector<std::string>> Selections;
  std::function<bool(orders::FormatSelection&)> Chooser;
};

// Photo numbers are padded to five digits: 7 becomes "00007", and behind service 00042 the key
// reads "0004200007". Twelve characters hold any 32-bit int with its sign and the closing null.
inline std::string Photo(int number) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%05d", number);
  return buf;
}

class OrderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    UseIdentities(ctx, dir);
    ctx.OrderMode = true;
    ctx.PhotoBooks = true;
    // Index 0 holds the prints, 1 the special prints, 2 the photo books and 3 the accessories. The
    // path with index 4, further down, is the shared file with the shipping cost.
    WritePriceList(ctx.PriceListPath(0), {{"P10", "10x15", 2.50}, {"P13", "13x18", 1.00}, {"P20", "20x30", 4.00}});
    WritePriceList(ctx.PriceListPath(1), {{"S01", "Tazza", 12.00}, {"S02", "Tela", 30.00}});
    WritePriceList(ctx.PriceListPath(2),
                   {{"B20", "Libro venti", 50.00, 24, 20}, {"B10", "Libro dieci", 30.00, 12, 10}});
    WritePriceList(ctx.PriceListPath(3), {{"A25", "Album", 25.00}, {"A24", "Cornice", 24.99}, {"A01", "Penna", 1.00}});
    files::TDataFile shared(ctx.PriceListPath(4));
    files::ShippingCostRecord cost;
    cost.ShipCost = 9.00;
    shared.Write("DATI", "CS001", cost.ToBytes());
    module = std::make_unique<db::Tdm_Main>(ctx);
    module->OpenDatabase();
  }

  // Checked favourites of one service, photos first..first+count-1.
  void AddFavourites(int count, int first = 1, const std::string& service = "00042") {
    // AddFavourites(3, 5) adds photos 00005, 00006 and 00007.
    files::ServiceRecord record;
    record.Number = service;
    for (int i = 0; i < count; ++i)
      module->AddFavourite(record, Photo(first + i));
    module->SetAllChecked(1);
    module->CommitRetaining();
  }

  orders::OrderEditor& Open(int64_t code = -1) {
    // The old editor is destroyed before the next one is built; assigning alone would have both
    // alive on the same module for a moment. References taken from an earlier Open are dead from
    // here on.
    editor.reset();
    editor = std::make_unique<orders::OrderEditor>(*module, ctx, prompts);
    editor->OpenOrder(code);
    return *editor;
  }

  db::Value Scalar(const std::string& sql) {
    db::Statement statement(module->Db(), sql);
    // Reads the first column of the first row; a query without rows gives an empty Value.
    return statement.Step() ? statement.Column(0) : db::Value();
  }
  double Money(const std::string& column) {
    // Needs an order opened before, since the editor supplies the code. The column name is pasted
    // into the SQL as it stands.
    return Scalar("SELECT " + column + " FROM ORDINI WHERE CODICE = " + std::to_string(editor->OrderCode())).AsFloat();
  }
  int64_t Count(const std::string& column) {
    return Scalar("SELECT " + column + " FROM ORDINI WHERE CODICE = " + std::to_string(editor->OrderCode()))
        .AsInteger();
  }
  // One value as another connection reads it: only what was committed.
  db::Value Committed(const std::string& sql) {
    SQLite::Database reader(ctx.DatabaseFile.string(), SQLite::OPEN_READONLY);
    db::Statement statement(reader, sql);
    return statement.Step() ? statement.Column(0) : db::Value();
  }
  void Run(const std::string& sql) {
    db::Execute(module->Db(), sql);
    module->CommitRetaining();
  }
  // Moves the order window's favourites list to a photo.
  void SelectFavourite(int photo, const std::string& service = "00042") {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(editor->Session().Foto().Locate("CHIAVE", db::Value(service + Photo(photo))));
  }

  // Members are destroyed from the bottom up: the editor goes before the prompts, module and
  // context it was built on, and the folder goes last.
  TempDir dir;
  app::AppContext ctx;
  std::unique_ptr<db::Tdm_Main> module;
  ScriptedPrompts prompts;
  std::unique_ptr<orders::OrderEditor> editor;
};

} // namespace quorvi::test
