// Opening a service in the main window as the customer meets it: every figure is the first
// open of a fresh process, from "Seleziona" in the service window to the first painted
// screen of thumbnails (the proof package read for the single view and the favourites
// refreshed), on a window of the customer's screen size. Each round runs, for every box
// size, one process on a cold page cache (dropped when run as root) and then one on the
// warm cache it left. The previews are photo-like ones of the demo's painter; the studio
// server is not reachable (a closed port), as when the proofs are already on disk; the
// preview package was checked and indexed as a download stores it. The
// last process of all goes on to scroll the grid end to end and reports the resident
// memory it grew by.
//
//   bench_open_service [proofs, default 20000, or a list: 2000,20000] [preview long side, default 1600]
//                      [rounds, default 5] [window, default 1920x1080] [scroll, default 1]
//                      [data folder, made once and kept]
#include "BenchLoad.h"
#include "DemoPackages.h"
#include "PhotoPreviews.h"
#include "core/app/AppContext.h"
#include "core/customer/PackageCheck.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "ui/WindowWatcher.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ThumbControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCode = "BENCHSTUDIO";
constexpr const char* kService = "10042";
constexpr double kColdGoalMs = 250.0;
constexpr double kWarmGoalMs = 100.0;
constexpr double kMemoryGoalMiB = 100.0;

long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0)
      return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Starts a new peak: VmHWM counts from here on (Linux 4.0 and later).
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

// Writes every dirty page and drops the page cache; false when this process may not.
bool DropPageCache() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3";
  return static_cast<bool>(drop.flush());
}

void MakeDataFolder(const fs::path& data, int proofs, int longSide) {
  fs::remove_all(data);
  app::AppContext context;
  app::InitContext(context, data, {});
  files::WriteCode(context.MainDataFile, kCode);
  files::IdentityRecord identity;
  identity.Code = kCode;
  identity.Title = "Bench";
  identity.ServerFolder = "bench";
  files::WriteIdentity(context.MainDataFile, identity);
  files::Config config;
  config.Host = "127.0.0.1";
  config.Port = "9"; // discard: nothing listens
  config.User = "bench";
  files::WriteConfig(context.MainDataFile, config);

  files::ServiceRecord service;
  service.Key = "BENCHSRV";
  service.Number = kService;
  service.Description = "Bench";
  service.ServerFolder = "bench/service";
  service.PreviewDownloaded = 1;
  service.ThumbPackage = std::string(kService) + "Preview.qrv";
  service.PhotoPackage = std::string(kService) + "Provini.qrv";
  files::WriteService(context.IdentityFolder / (std::string(kCode) + ".dbs"), service.Key, service);

  // Previews as the studio publishes them, a few painted and reused.
  const fs::path previewPath = context.ProofsFolder / service.ThumbPackage;
  {
    files::TDataFile previews(previewPath);
    const std::vector<std::vector<uint8_t>> jpegs = bench::PhotoPreviews(24, longSide);
    size_t bytes = 0;
    for (const auto& jpeg : jpegs)
      bytes += jpeg.size();
    std::printf("previews: %d pixels on the long side, %.0f KB on average\n", longSide,
                static_cast<double>(bytes) / 1024.0 / static_cast<double>(jpegs.size()));
    for (int i = 1; i <= proofs; ++i)
      studio::AddPreview(previews, kService + test::PhotoNumber(i), jpegs[i % jpegs.size()]);
  }
  // Checked and indexed as a download stores it.
  if (const auto damage = customer::PreviewPackageError(previewPath))
    std::printf("the preview package did not pass the download check: %s\n", damage->c_str());
  files::TDataFile(previewPath, true).WriteKeyIndex(files::KeyIndexFile(previewPath));
  test::MakeProofPackage(context.ProofsFolder / service.PhotoPackage, proofs, {});
  std::printf("preview package %.0f MB\n", static_cast<double>(fs::file_size(previewPath)) / 1e6);
}

// Scrolls the grid by whole screens from top to bottom, painting each screen.
int ScrollEndToEnd(ui::TThumbControl& grid) {
  int screens = 0;
  grid.SetVertPosition(0);
  while (true) {
    grid.viewport()->repaint();
    ++screens;
    const int before = grid.VertPosition();
    grid.SetVertPosition(before + grid.viewport()->height());
    if (grid.VertPosition() == before)
      return screens;
  }
}

void ScrollAndReport(ui::TThumbControl& grid) {
  const long firstScreen = StatusKiB("VmRSS");
  const bool peakReset = ResetPeak();
  QElapsedTimer timer;
  timer.start();
  const int screens = ScrollEndToEnd(grid);
  const double seconds = timer.nsecsElapsed() / 1e9;
  const long scrolled = StatusKiB("VmRSS");
  const double grownMiB = (scrolled - firstScreen) / 1024.0;
  std::printf("scrolled end to end: %d screens in %.1f s; resident %ld KiB after the first screen, %ld KiB after "
              "scrolling: %+.1f MiB (%s); peak while scrolling %ld KiB %s\n",
              screens, seconds, firstScreen, scrolled, grownMiB,
              bench::GoalRatio(grownMiB, kMemoryGoalMiB, "MiB").c_str(), peakReset ? StatusKiB("VmHWM") : -1L,
              bench::LoadTag().c_str());
}

// Calls `done` once, after the first paint of the grid that shows the opened service.
class FirstPaintWatcher : public QObject {
public:
  FirstPaintWatcher(ui::TThumbControl& grid, int proofs, std::function<void()> done)
      : Grid_(grid), Proofs_(proofs), Done_(std::move(done)) {
    grid.viewport()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the paint before the grid does; the queued call runs once it ended.
    if (event->type() == QEvent::Paint && Done_ && Grid_.Loader().Count() == Proofs_)
      QTimer::singleShot(0, this, std::exchange(Done_, {}));
    return false;
  }

private:
  ui::TThumbControl& Grid_;
  int Proofs_;
  std::function<void()> Done_;
};

// Bytes this process caused to be read from storage.
long StorageBytesRead() {
  std::ifstream io("/proc/self/io");
  std::string field;
  long value = 0;
  while (io >> field >> value)
    if (field == "read_bytes:")
      return value;
  return -1;
}

// One fresh process: prints "open MS STORAGE_BYTES" and, when asked, scrolls afterwards.
int RunChild(const fs::path& data, int proofs, int box, int width, int height, bool scroll) {
  int argc = 1;
  char name[] = "bench_open_service";
  char* argv[] = {name, nullptr};
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication application(argc, argv);
  app::AppContext context;
  app::InitContext(context, data, {});
  db::Tdm_Main dm(context);
  ui::TForm_Main window(context, dm);
  window.resize(width, height);
  const int tag =
      static_cast<int>(std::find(std::begin(ui::TMainToolbar::kSizes), std::end(ui::TMainToolbar::kSizes), box) -
                       std::begin(ui::TMainToolbar::kSizes));
  if (QAbstractButton* size = window.Toolbar()->SizeGroup()->button(tag))
    size->click();

  QEventLoop loop;
  QElapsedTimer timer;
  long readBefore = 0;
  double openMs = -1;
  FirstPaintWatcher painted(*window.Grid(), proofs, [&] {
    openMs = timer.nsecsElapsed() / 1e6;
    loop.quit();
  });
  test::WindowWatcher watcher;
  test::WhenShown<ui::TForm_SelectServizio>(watcher, [&](ui::TForm_SelectServizio& services) {
    services.StringGrid()->selectRow(0);
    readBefore = StorageBytesRead();
    timer.start();
    services.SelectButton()->click();
  });
  QTimer::singleShot(120000, &loop, [&] { loop.exit(1); });
  window.show();
  // A loop of its own: the application's quit would close the window before it scrolls.
  if (loop.exec() != 0 || openMs < 0) {
    std::fprintf(stderr, "the service did not open\n");
    return 1;
  }
  std::printf("open %.3f %ld\n", openMs, StorageBytesRead() - readBefore);
  std::fflush(stdout);
  if (scroll)
    ScrollAndReport(*window.Grid());
  return 0;
}

struct ChildResult {
  double OpenMs = -1;
  long BytesRead = 0;
};

ChildResult SpawnChild(const char* self, const fs::path& data, int proofs, int box, int width, int height,
                       bool scroll) {
  const std::string command = std::string("'") + self + "' --child '" + data.string() + "' " + std::to_string(proofs) +
                              " " + std::to_string(box) + " " + std::to_string(width) + " " + std::to_string(height) +
                              " " + (scroll ? "1" : "0");
  ChildResult result;
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child)
    return result;
  char line[512];
  while (std::fgets(line, sizeof line, child)) {
    if (std::sscanf(line, "open %lf %ld", &result.OpenMs, &result.BytesRead) != 2)
      std::fputs(line, stdout);
  }
  if (::pclose(child) != 0)
    result.OpenMs = -1;
  return result;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 8 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                    std::atoi(argv[7]) != 0);

  // One service or several ("2000,20000"), opened in turn in every round.
  std::vector<int> counts;
  for (std::string list = argc > 1 ? argv[1] : "20000"; !list.empty();) {
    const size_t comma = list.find(',');
    counts.push_back(std::max(1, std::atoi(list.substr(0, comma).c_str())));
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
  }
  const int longSide = argc > 2 ? std::max(16, std::atoi(argv[2])) : 1600;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  int width = 1920, height = 1080;
  if (argc > 4 && std::sscanf(argv[4], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "the window size is WIDTHxHEIGHT, as 1920x1080\n");
    return 2;
  }
  const bool scroll = argc > 5 ? std::atoi(argv[5]) != 0 : true;
  QGuiApplication painter(argc, argv); // the previews are painted
  // A named data folder is kept and reused, for profiling one child: bench_open_service
  // --child FOLDER/PROOFS PROOFS BOX WIDTH HEIGHT 0.
  const bool kept = argc > 6;
  const fs::path root = kept ? fs::path(argv[6])
                             : fs::temp_directory_path() / ("quorvi-bench-open-service-" + std::to_string(::getpid()));
  const auto dataOf = [&root](int proofs) { return root / std::to_string(proofs); };
  for (const int proofs : counts)
    if (!kept || !fs::exists(dataOf(proofs)))
      MakeDataFolder(dataOf(proofs), proofs, longSide);
  const bool cold = DropPageCache();
  std::printf("%dx%d window, %d rounds %s\n", width, height, rounds, bench::LoadTag().c_str());
  if (!cold)
    std::printf("the page cache could not be dropped (that needs root): every open below is on a warm cache\n");

  std::map<std::pair<int, int>, std::vector<double>> coldMs, warmMs; // by proofs and box
  for (int round = 0; round < rounds; ++round) {
    for (const int proofs : counts) {
      for (const int box : ui::TMainToolbar::kSizes) {
        const fs::path data = dataOf(proofs);
        if (cold) {
          DropPageCache();
          const ChildResult first = SpawnChild(argv[0], data, proofs, box, width, height, false);
          coldMs[{proofs, box}].push_back(first.OpenMs);
          std::printf("  round %d, %d proofs, box %d: cold %.1f ms (%.1f MB read from disk) %s\n", round + 1, proofs,
                      box, first.OpenMs, static_cast<double>(first.BytesRead) / 1e6, bench::LoadTag().c_str());
        }
        const ChildResult again = SpawnChild(argv[0], data, proofs, box, width, height, false);
        warmMs[{proofs, box}].push_back(again.OpenMs);
        std::printf("  round %d, %d proofs, box %d: warm %.1f ms %s\n", round + 1, proofs, box, again.OpenMs,
                    bench::LoadTag().c_str());
      }
    }
  }
  for (const int proofs : counts) {
    for (const int box : ui::TMainToolbar::kSizes) {
      if (cold) {
        const double median = Median(coldMs[{proofs, box}]);
        std::printf("first open, cold cache, %d proofs, %d-pixel previews, box %d: median %.1f ms (%s) %s\n", proofs,
                    longSide, box, median, bench::GoalRatio(median, kColdGoalMs, "ms").c_str(),
                    bench::LoadTag().c_str());
      }
      const double median = Median(warmMs[{proofs, box}]);
      std::printf("first open, warm cache, %d proofs, %d-pixel previews, box %d: median %.1f ms (%s) %s\n", proofs,
                  longSide, box, median, bench::GoalRatio(median, kWarmGoalMs, "ms").c_str(), bench::LoadTag().c_str());
    }
  }
  if (scroll)
    SpawnChild(argv[0], dataOf(counts.back()), counts.back(), ui::TMainToolbar::kSizes[0], width, height, true);
  if (!kept)
    fs::remove_all(root);
  return 0;
}
