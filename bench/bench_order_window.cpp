// The order window opening on a large order: 2,000 checked favourites in its left column
// and 2,000 print rows in the order, from creating the window to the first paint of the
// page it opens on. Median of 5 runs, under the offscreen platform. Not a test.
//
//   bench_order_window [favourites, default 2000] [print rows, default 2000]
#include "BenchData.h"
#include "BenchLoad.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "ui/orders/OrderWindow.h"

#include <QApplication>
#include <QEvent>
#include <QStackedWidget>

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

// An odd number, so the middle sample is a true median.
constexpr int kRuns = 5;
constexpr double kGoalMs = 300.0;

// Notes the moment the watched widget is first painted.
class FirstPaint : public QObject {
public:
  // At holds a meaningful time only once this is true. Nothing resets it, so each run needs a new
  // object.
  bool Painted = false;
  Clock::time_point At;

protected:
  // A filter sees the event before the widget does, so At is the moment the paint reaches the
  // page, before the page's own drawing. The event is passed on, and the page still paints
  // normally.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !Painted) {
      Painted = true;
      At = Clock::now();
    }
    return QObject::eventFilter(watched, event);
  }
};

void WritePriceList(const fs::path& path, const char* prefix, int count, double price) {
  files::TDataFile list(path);
  for (int i = 0; i < count; ++i) {
    files::PriceListRecord record;
    record.CODFORMATO = prefix + Padded(i, 2);
    record.FORMATO = "Formato " + Padded(i, 2);
    record.PREZZO = price + i * 0.25;
    list.Write("DATI", record.CODFORMATO, record.ToBytes());
  }
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication application(argc, argv);
  const int favouriteCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2'000;
  // Print rows are taken from the first favourites, so there can't be more of them than
  // favourites; 0 is allowed and leaves the order empty.
  const int rows = argc > 2 ? std::clamp(std::atoi(argv[2]), 0, favouriteCount) : std::min(2'000, favouriteCount);
  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-order-window-" + std::to_string(::getpid()));
  fs::create_directories(root / "qvprovini");
  app::AppContext ctx = bench::IdentityContext(root);
  ctx.ProofsFolder = root / "qvprovini";
  ctx.OrdersFolder = root / "ordini";
  ctx.OrderMode = true;
  ctx.PhotoBooks = true;
  ctx.Videos = true;
  // F00 at 1.0 is the format and price that the print rows below carry, so the two have to change
  // together.
  WritePriceList(ctx.PriceListPath(0), "F", 20, 1.0);
  WritePriceList(ctx.PriceListPath(1), "S", 5, 10.0);
  WritePriceList(ctx.PriceListPath(2), "B", 3, 30.0);
  WritePriceList(ctx.PriceListPath(3), "A", 5, 5.0);

  db::Tdm_Main module(ctx);
  module.OpenDatabase();
  const int64_t order = module.CreateOrder();
  for (int i = 0; i < favouriteCount; ++i) {
    // A thousand photos to a service keeps the keys unique: i = 1999 is service 00002, photo
    // 00999, key 0000200999.
    const std::string service = Padded(1 + i / 1000, 5), photo = Padded(i % 1000, 5);
    // STAMPAIN is set just for the favourites that also get a STAMPE row, so the flag agrees with
    // the order's contents.
    db::Execute(module.Db(),
                "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN, FOTOLIBROIN, LISTAIN, SPECIALEIN, CHECKED) "
                "VALUES (:K, :S, :F, :P, 0, 0, 0, 1)",
                {{"K", service + photo}, {"S", service}, {"F", photo}, {"P", i < rows ? 1 : 0}});
    if (i < rows)
      db::Execute(module.Db(),
                  "INSERT INTO STAMPE (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, PREZZO, NUMEROCOPIE) "
                  "VALUES (:O, :K, :S, :F, 'F00', 'Formato 00', 1.0, 1)",
                  {{"O", order}, {"K", service + photo}, {"S", service}, {"F", photo}});
  }
  module.CommitRetaining();
  std::printf("%d checked favourites, %d print rows in the order [load %s]\n", favouriteCount, rows,
              bench::LoadAverage().c_str());

  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    // Declared outside the window's block, so the filter outlives the page it watches.
    FirstPaint paint;
    const auto start = Clock::now();
    {
      ui::TForm_Ordini window(module, ctx);
      window.OpenOrder(order, 1280, 760);
      // Looked up after OpenOrder, so that it is the page the window opens on.
      QWidget* page = window.findChild<QStackedWidget*>()->currentWidget();
      // Installed before show, or the first paint could be missed.
      page->installEventFilter(&paint);
      window.show();
      while (!paint.Painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      // Uses the time noted by the filter, not the present one, so the rest of the paint and other
      // events handled in the same pass are left out.
      times.push_back(std::chrono::duration<double, std::milli>(paint.At - start).count());
      std::printf("run %d: %.1f ms to the first paint of page %d\n", run + 1, times.back(), window.CurrentPage());
    }
    // Handles events still pending after the window is destroyed, so they don't count in the next
    // run's time.
    QApplication::processEvents();
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("open the order window to the first painted page: median %.1f ms, max %.1f ms (%d runs), goal < %.0f ms "
              "%s [load %s]\n",
              median, times.back(), kRuns, kGoalMs, median < kGoalMs ? "met" : "MISSED", bench::LoadAverage().c_str());
  // The module lives until main returns, so the database is closed explicitly before its folder is
  // removed.
  module.CloseDatabase();
  fs::remove_all(root);
  return 0;
}
