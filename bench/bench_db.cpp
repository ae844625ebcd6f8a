// Identity database figures: 10,000 favourites and an open order of 2,000 print lines.
// Times opening the favourites query, posting one print line with its totals (and what
// the order window does after it: the posted photo's favourites read again, the line put
// in its place), and re-pricing the order. Not a test.
#include "BenchData.h"
#include "BenchLoad.h"
#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"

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

constexpr int kFavourites = 10'000;
constexpr int kPrintLines = 2'000;
constexpr int kFormats = 20;
constexpr double kPostGoalMs = 2.0;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Codes repeat after kFormats: 3 and 23 both give "F03". The print lines and the price lists both
// take their codes from here, so every line finds its price.
std::string FormatCode(int i) {
  return "F" + Padded(i % kFormats, 2);
}

// goalMs 0: no goal.
void Report(const char* what, std::vector<double> samples, double goalMs = 0) {
  // Sorts its own copy, so the caller's samples keep their order. At least one sample is needed.
  // With an even number the upper of the two middle values counts as the median: index 10 of 20.
  std::sort(samples.begin(), samples.end());
  const double median = samples[samples.size() / 2];
  // The goal is compared with the median, not the maximum, so a single slow run doesn't miss it.
  // The string from GoalRatio lives until the printf has returned.
  std::printf("%-52s median %8.3f ms   max %8.3f ms   (%zu runs)%s%s %s\n", what, median, samples.back(),
              samples.size(), goalMs > 0 ? "  " : "", goalMs > 0 ? bench::GoalRatio(median, goalMs, "ms").c_str() : "",
              bench::LoadTag().c_str());
}

void WritePrintList(const fs::path& path, double base) {
  files::TDataFile file(path);
  for (int i = 0; i < kFormats; ++i) {
    files::PriceListRecord record;
    record.CODFORMATO = FormatCode(i);
    record.FORMATO = "Formato " + std::to_string(i);
    // With base 2.0 the prices run from 2.0 for F00 to 3.9 for F19.
    record.PREZZO = base + i * 0.1;
    file.Write("DATI", record.CODFORMATO, record.ToBytes());
  }
}

} // namespace

int main() {
  // The process id keeps runs at the same time in separate folders.
  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-db-" + std::to_string(::getpid()));
  app::AppContext ctx = bench::IdentityContext(root);

  db::Tdm_Main module(ctx);
  module.OpenDatabase();
  for (int i = 0; i < kFavourites; ++i) {
    // Ten services of 1,000 photos each: i = 2345 becomes service 00003, photo 00345, key
    // 0000300345.
    const std::string service = Padded(1 + i / 1000, 5), photo = Padded(i % 1000, 5);
    db::Execute(module.Db(),
                "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, CHECKED) VALUES (:K, :S, :F, 0, 1)",
                {{"K", service + photo}, {"S", service}, {"F", photo}});
  }
  const int64_t order = module.CreateOrder();
  for (int i = 0; i < kPrintLines; ++i)
    db::Execute(module.Db(),
                "INSERT INTO STAMPE (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, NUMEROCOPIE, PREZZO) "
                "VALUES (:O, :K, '00001', :F, :C, 'Formato', 1, 1.0)",
                {{"O", order}, {"K", "00001" + Padded(i, 5)}, {"F", Padded(i, 5)}, {"C", FormatCode(i)}});
  // Commits the 12,000 rows of the setup here, so the first timed commit below doesn't have to
  // carry them.
  module.CommitRetaining();

  std::vector<double> openTimes;
  db::DataSet& favourites = module.SQLPreferite();
  for (int run = 0; run < 20; ++run) {
    const auto start = Clock::now();
    // Closing is inside the timed span, so each sample is a close and a full open. After the last
    // run the query stays open, as the refresh in the posting loop needs it.
    favourites.Close();
    favourites.Open();
    openTimes.push_back(Ms(start, Clock::now()));
  }
  std::printf("favourites: %d rows, print lines: %d\n", favourites.RecordCount(), kPrintLines);
  Report("open the favourites query", openTimes);

  db::DataSet orderData(module.SQLite3Con(), "Select * From ORDINI where CODICE = :CODICE;");
  orderData.SetParam("CODICE", order);
  orderData.Open();
  // Sorted by CHIAVE, the order that PlaceCurrentInOrder is asked to restore after each post.
  db::DataSet prints(module.SQLite3Con(), "Select * from STAMPE where CODORDINE = :CODORDINE order by CHIAVE;");
  prints.SetParam("CODORDINE", order);
  prints.Open();

  std::vector<double> postTimes, commitTimes, refreshTimes, windowTimes;
  for (int run = 0; run < 50; ++run) {
    // Numbers from 50000 stay clear of the photos 00000 to 00999 of service 00002 among the
    // favourites, and each run gets a key of its own.
    const std::string photo = Padded(50'000 + run, 5);
    const auto start = Clock::now();
    prints.Append();
    prints.Set("CODORDINE", order);
    prints.Set("CHIAVE", "00002" + photo);
    prints.Set("SERVIZIO", "00002");
    prints.Set("FOTO", photo);
    prints.Set("CODFORMATO", FormatCode(run));
    prints.Set("FORMATO", "Formato");
    prints.Set("NUMEROCOPIE", 1);
    prints.Set("PREZZO", 1.0);
    prints.Post();
    module.UpdatePrintFlag("00002" + photo, order);
    // One copy at 1.0, the same figures as the line just posted, so the order's totals stay in
    // step with its lines.
    module.AddToKindTotals(orderData, 0, order, 1, 1.0);
    // The three clock readings split one pass into post, commit and refresh, so a slow disk shows
    // up in the commit figure and not in the others.
    const auto posted = Clock::now();
    module.CommitRetaining();
    const auto committed = Clock::now();
    // What the print page does next: the photo's favourites, the line in its place.
    favourites.RefreshOrderedRowsWhere("CHIAVE", db::Value("00002" + photo));
    prints.PlaceCurrentInOrder("CHIAVE");
    postTimes.push_back(Ms(start, posted));
    commitTimes.push_back(Ms(posted, committed));
    refreshTimes.push_back(Ms(committed, Clock::now()));
    windowTimes.push_back(Ms(start, Clock::now()));
  }
  Report("post one print line with its totals", postTimes);
  Report("commit-retaining (the disk's sync)", commitTimes);
  Report("the photo's favourites read again, the line placed", refreshTimes);
  // The one figure with a goal: a median of 1.5 ms prints as "0.75x goal 2 ms, met".
  Report("all of the above, as the print page does it", windowTimes, kPostGoalMs);

  std::vector<double> repriceTimes;
  for (int run = 0; run < 3; ++run) {
    // The base rises by 1.0 on each run and starts above the 1.0 the lines were made with, so a
    // run never finds a line already at its new price.
    WritePrintList(files::PriceListPath(ctx.IdentityFolder, bench::kIdentity, 0), 2.0 + run);
    ctx.PriceUpdate = {1, 0, 0, 0, 0};
    const auto start = Clock::now();
    module.RepriceOpenOrders();
    repriceTimes.push_back(Ms(start, Clock::now()));
  }
  Report("re-price the open order (every line changes)", repriceTimes);

  // The database is closed before the folder that holds its file is removed.
  module.CloseDatabase();
  fs::remove_all(root);
  return 0;
}
