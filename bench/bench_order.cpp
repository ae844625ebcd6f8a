// The order editor on a large order: "Aggiungi tutte" over 2,000 favourites, then, on
// the order of 2,000 print rows, posting one row with its membership flag, totals,
// commit and the refreshes of the favourites and print lists. Not a test.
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
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quorvi;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kFavourites = 2'000;
constexpr int kExtraFavourites = 60; // added one at a time to the large order
constexpr int kFormats = 20;
constexpr const char* kIdentity = "BENCH000001";

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string Padded(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

void Report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%-58s median %9.3f ms   max %9.3f ms   (%zu runs)\n", what, samples[samples.size() / 2], samples.back(),
              samples.size());
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

// The user who always takes the highlighted format.
class TakeHighlighted : public orders::IOrderPrompts {
public:
  void ShowMessage(const std::string& text) override { std::printf("unexpected message: %s\n", text.c_str()); }
  bool AskYesNo(const std::string&) override { return false; }
  bool SelectFormat(orders::FormatSelection& selection) override { return selection.Seleziona().Closed; }
};

} // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-order-" + std::to_string(::getpid()));
  fs::create_directories(root / "qvIdentita");
  app::AppContext ctx;
  ctx.DataFolder = root;
  ctx.IdentityFolder = root / "qvIdentita";
  ctx.MainDataFile = root / "quorvi.dat";
  ctx.ActiveIdentityCode = kIdentity;
  ctx.DatabaseFile = ctx.IdentityFolder / (std::string(kIdentity) + ".db");
  ctx.OrderMode = true;
  files::IdentityRecord identity;
  identity.Code = kIdentity;
  files::WriteIdentity(ctx.MainDataFile, identity);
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
  for (int i = 0; i < kFavourites + kExtraFavourites; ++i) {
    const std::string service = Padded(1 + i / 1000, 5), photo = Padded(i % 1000, 5);
    db::Execute(module.Db(),
                "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, FOTOLIBROIN, LISTAIN, SPECIALEIN, CHECKED) "
                "VALUES (:K, :S, :F, 0, 0, 0, 0, :C)",
                {{"K", service + photo}, {"S", service}, {"F", photo}, {"C", i < kFavourites ? 1 : 0}});
  }
  module.CommitRetaining();
  std::printf("load average before: %s\n", LoadAverage().c_str());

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
  std::printf("\"Aggiungi tutte\": %d favourites, %d rows added per run\n", kFavourites, added);
  Report("\"Aggiungi tutte\" over 2,000 favourites", addAllTimes);

  // The last order holds 2,000 print rows; the closed ones go. Then the extra favourites
  // are checked and added one by one.
  db::Execute(module.Db(), "DELETE FROM ORDINI WHERE CHIUSO = 1;");
  module.CommitRetaining();
  orders::OrderEditor editor(module, ctx, prompts);
  editor.OpenOrder(module.OpenOrderCode());
  orders::PrintsEditor& prints = editor.Prints();
  db::DataSet& favourites = editor.Session().Foto();
  std::vector<double> insertTimes, editTimes, addTimes;
  for (int i = 0; i < kExtraFavourites; ++i) {
    const std::string key = Padded(1 + (kFavourites + i) / 1000, 5) + Padded((kFavourites + i) % 1000, 5);
    module.SetAllChecked(0);
    db::Execute(module.Db(), "UPDATE PREFERITE SET CHECKED = 1 WHERE CHIAVE = :K", {{"K", key}});
    module.CommitRetaining();
    favourites.Refresh();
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
  Report("post the new row: flag, totals, commit, refresh", insertTimes);
  Report("post a copies change: totals, commit, refresh", editTimes);
  std::printf("load average after: %s\n", LoadAverage().c_str());

  module.CloseDatabase();
  fs::remove_all(root);
  return 0;
}
