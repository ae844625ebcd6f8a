// The order editor on a large order: "Aggiungi tutte" over the first 2,000 favourites,
// then, with every one of 10,000 favourites checked and the order holding 2,000 print
// rows, posting one row with its membership flag, totals, commit and what the window
// reads again; then an order built line by line, in blocks of 1,000 lines, whose time
// per line should not grow with the lines before it. Not a test.
//
//   bench_order [favourites, default 10000] [print rows, default 2000]
#include "BenchData.h"
#include "BenchLoad.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/orders/FormatSelection.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderPrompts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quorvi;
using bench::Padded;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kExtraFavourites = 60; // added one at a time to the large order
constexpr int kFormats = 20;
constexpr double kPostGoalMs = 2.0;
constexpr int kBuiltLines = 5'000;
constexpr int kBlock = 1'000;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// goalMs 0: no goal.
void Report(const char* what, std::vector<double> samples, double goalMs = 0) {
  std::sort(samples.begin(), samples.end());
  const double median = samples[samples.size() / 2];
  std::printf("%-50s median %8.3f ms  max %8.3f ms  (%zu runs)%s%s %s\n", what, median, samples.back(), samples.size(),
              goalMs > 0 ? "  " : "", goalMs > 0 ? bench::GoalRatio(median, goalMs, "ms").c_str() : "",
              bench::LoadTag().c_str());
}

// The user who always takes the highlighted format.
class TakeHighlighted : public orders::IOrderPrompts {
public:
  void ShowMessage(const std::string& text) override { std::printf("unexpected message: %s\n", text.c_str()); }
  bool AskYesNo(const std::string&) override { return false; }
  bool SelectFormat(orders::FormatSelection& selection) override { return selection.Seleziona().Closed; }
};

} // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int favouriteCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
  const int lines = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, favouriteCount) : std::min(2'000, favouriteCount);
  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-order-" + std::to_string(::getpid()));
  app::AppContext ctx = bench::IdentityContext(root);
  ctx.OrderMode = true;
  {
    files::TDataFile list(ctx.PriceListPath(0));
    for (int i = 0; i < kFormats; ++i) {
      files::PriceListRecord record;
      record.CODFORMATO = "F" + Padded(i, 2);
      record.FORMATO = "Formato " + Padded(i, 2);
      record.PREZZO = 1.0 + i * 0.25;
      list.Write("DATI", record.CODFORMATO, record.ToBytes());
    }
  }

  db::Tdm_Main module(ctx);
  module.OpenDatabase();
  for (int i = 0; i < favouriteCount + kExtraFavourites; ++i) {
    const std::string service = Padded(1 + i / 1000, 5), photo = Padded(i % 1000, 5);
    db::Execute(module.Db(),
                "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, FOTOLIBROIN, LISTAIN, SPECIALEIN, CHECKED) "
                "VALUES (:K, :S, :F, 0, 0, 0, 0, :C)",
                {{"K", service + photo}, {"S", service}, {"F", photo}, {"C", i < lines ? 1 : 0}});
  }
  module.CommitRetaining();
  std::printf("%d favourites, %d of them checked for \"Aggiungi tutte\" %s\n", favouriteCount + kExtraFavourites, lines,
              bench::LoadTag().c_str());

  TakeHighlighted prompts;
  std::vector<double> addAllTimes;
  int added = 0;
  for (int run = 0; run < 3; ++run) {
    db::Execute(module.Db(), "UPDATE ORDINI SET CHIUSO = 1;");
    module.ClearFavouriteFlags();
    module.CommitRetaining();
    orders::OrderEditor editor(module, ctx, prompts);
    editor.OpenOrder(-1);
    const auto start = Clock::now();
    added = editor.Prints().AddAllFavourites();
    addAllTimes.push_back(Ms(start, Clock::now()));
  }
  std::printf("\"Aggiungi tutte\": %d rows added per run\n", added);
  Report("\"Aggiungi tutte\"", addAllTimes);

  // The last order holds the print rows; the closed ones go. Then every favourite is
  // checked and the extra ones are added one by one.
  db::Execute(module.Db(), "DELETE FROM ORDINI WHERE CHIUSO = 1;");
  module.CommitRetaining();
  orders::OrderEditor editor(module, ctx, prompts);
  editor.OpenOrder(module.OpenOrderCode());
  orders::PrintsEditor& prints = editor.Prints();
  db::DataSet& favourites = editor.Session().Foto();
  std::vector<double> insertTimes, editTimes, addTimes;
  module.SetAllChecked(1);
  module.CommitRetaining();
  favourites.Refresh();
  std::printf("checked favourites: %d %s\n", favourites.RecordCount(), bench::LoadTag().c_str());
  for (int i = 0; i < kExtraFavourites; ++i) {
    const std::string key = Padded(1 + (favouriteCount + i) / 1000, 5) + Padded((favouriteCount + i) % 1000, 5);
    if (!favourites.Locate("CHIAVE", db::Value(key)))
      std::printf("favourite %s not found\n", key.c_str());
    const auto start = Clock::now();
    if (!prints.AddCurrentFavourite(orders::PrintKind::Prints))
      std::printf("favourite %s not added\n", key.c_str());
    const auto asked = Clock::now();
    prints.Save(orders::PrintKind::Prints);
    const auto saved = Clock::now();
    prints.StepCopies(orders::PrintKind::Prints, 1);
    const auto edited = Clock::now();
    prints.Save(orders::PrintKind::Prints);
    const auto resaved = Clock::now();
    addTimes.push_back(Ms(start, asked));
    insertTimes.push_back(Ms(asked, saved));
    editTimes.push_back(Ms(edited, resaved));
  }
  std::printf("print rows in the order: %d\n", editor.Session().Stampe().RecordCount());
  Report("add a favourite (row, format selection)", addTimes);
  Report("post the new row: flag, totals, commit, refresh", insertTimes, kPostGoalMs);
  Report("post a copies change: totals, commit, refresh", editTimes, kPostGoalMs);

  // The parts of a post: the commit waits for the disk (fdatasync), which a busy
  // machine's disk makes slow whatever the program does; the refreshes are the program's.
  std::vector<double> wholeList, oneRow, commits;
  const std::string key = favourites.Get("CHIAVE").AsString();
  for (int i = 0; i < 20; ++i) {
    auto start = Clock::now();
    editor.Session().RefreshFavourites();
    wholeList.push_back(Ms(start, Clock::now()));
    start = Clock::now();
    editor.Session().RefreshFavourite(key);
    oneRow.push_back(Ms(start, Clock::now()));
    module.UpdatePrintFlag(key, editor.OrderCode());
    start = Clock::now();
    editor.Session().Commit();
    commits.push_back(Ms(start, Clock::now()));
  }
  Report("  refresh every favourite (before)", wholeList);
  Report("  refresh the posted photo's favourites (now)", oneRow);
  Report("  commit of one flag (disk sync)", commits);

  // A new order built from the checked favourites, one line at a time.
  db::Execute(module.Db(), "UPDATE ORDINI SET CHIUSO = 1;");
  module.ClearFavouriteFlags();
  module.CommitRetaining();
  editor.OpenOrder(-1);
  favourites.Refresh();
  const int built = std::min(kBuiltLines, favourites.RecordCount());
  std::vector<double> firstBlock, lastBlock;
  double buildMs = 0;
  for (int line = 0; line < built; ++line) {
    favourites.MoveTo(line);
    const auto start = Clock::now();
    if (!prints.AddCurrentFavourite(orders::PrintKind::Prints) || !prints.Save(orders::PrintKind::Prints))
      std::printf("line %d not added\n", line + 1);
    const double ms = Ms(start, Clock::now());
    buildMs += ms;
    if (line < kBlock)
      firstBlock.push_back(ms);
    if (line >= built - kBlock)
      lastBlock.push_back(ms);
  }
  std::printf("an order of %d lines built line by line: %.2f s %s\n", editor.Session().Stampe().RecordCount(),
              buildMs / 1000.0, bench::LoadTag().c_str());
  Report("  add and post a line, the first 1,000", firstBlock, kPostGoalMs);
  Report("  add and post a line, the last 1,000", lastBlock, kPostGoalMs);
  std::sort(firstBlock.begin(), firstBlock.end());
  std::sort(lastBlock.begin(), lastBlock.end());
  std::printf("  a line of the last block takes %.2fx one of the first %s\n",
              lastBlock[lastBlock.size() / 2] / firstBlock[firstBlock.size() / 2], bench::LoadTag().c_str());

  module.CloseDatabase();
  fs::remove_all(root);
  return 0;
}
