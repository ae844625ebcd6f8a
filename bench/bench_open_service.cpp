// Opening a service in the main window, offscreen: from "Seleziona" in the service window
// to the first screen of thumbnails painted, with the proof package read for the single
// view and the favourites refreshed; then the resident memory after scrolling the grid
// end to end against what it was after the first screen. The previews are photo-like
// ones of the demo's painter; the studio server is not reachable (a closed port), as
// when the proofs are already on disk.
//
//   bench_open_service [proofs, default 2000] [preview long side, default 800] [runs, default 5] [scroll, default 1]
//
// A scroll argument of 0 leaves out the scrolling, for profiling the opening alone.
#include "BenchLoad.h"
#include "DemoPackages.h"
#include "PhotoPreviews.h"
#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "ui/WindowWatcher.h"
#include "ui/main/MainWindow.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCode = "BENCHSTUDIO";
constexpr const char* kService = "10042";
constexpr double kOpenGoalMs = 150.0;
constexpr double kMemoryGoalMiB = 100.0;

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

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
  files::TDataFile previews(context.ProofsFolder / service.ThumbPackage);
  const std::vector<std::vector<uint8_t>> jpegs = bench::PhotoPreviews(24, longSide);
  size_t bytes = 0;
  for (const auto& jpeg : jpegs)
    bytes += jpeg.size();
  std::printf("previews: %d pixels on the long side, %.0f KB on average\n", longSide,
              static_cast<double>(bytes) / 1024.0 / static_cast<double>(jpegs.size()));
  for (int i = 1; i <= proofs; ++i)
    studio::AddPreview(previews, kService + test::PhotoNumber(i), jpegs[i % jpegs.size()]);
  test::MakeProofPackage(context.ProofsFolder / service.PhotoPackage, proofs, {});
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

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int proofs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const int longSide = argc > 2 ? std::max(16, std::atoi(argv[2])) : 800;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  const bool scroll = argc > 4 ? std::atoi(argv[4]) != 0 : true;
  const fs::path data = fs::temp_directory_path() / ("quorvi-bench-open-service-" + std::to_string(::getpid()));
  MakeDataFolder(data, proofs, longSide);
  std::printf("service of %d proofs, %d runs %s\n", proofs, runs, bench::LoadTag().c_str());

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    app::AppContext context;
    app::InitContext(context, data, {});
    db::Tdm_Main dm(context);
    ui::TForm_Main window(context, dm);
    window.resize(1280, 800);
    test::WindowWatcher watcher;
    QElapsedTimer timer;
    long faultsAtStart = 0;
    test::WhenShown<ui::TForm_SelectServizio>(watcher, [&timer, &faultsAtStart](ui::TForm_SelectServizio& services) {
      services.StringGrid()->selectRow(0);
      faultsAtStart = MinorFaults();
      timer.start();
      services.SelectButton()->click();
    });
    window.show();
    if (!QTest::qWaitFor([&] { return window.Grid()->Loader().Count() == proofs; }, 120000)) {
      std::fprintf(stderr, "the service did not open\n");
      return 1;
    }
    window.Grid()->viewport()->grab(); // paints, decoding every thumbnail in view
    times.push_back(timer.nsecsElapsed() / 1e6);
    std::printf("  run %d: %.1f ms, %.2f us per proof, %ld page faults %s\n", run + 1, times.back(),
                times.back() * 1000.0 / proofs, MinorFaults() - faultsAtStart, bench::LoadTag().c_str());
    if (run + 1 < runs || !scroll)
      continue;

    // The last run goes on: the grid scrolled end to end by whole screens.
    const long firstScreen = StatusKiB("VmRSS");
    const bool peakReset = ResetPeak();
    QElapsedTimer scrollTimer;
    scrollTimer.start();
    const int screens = ScrollEndToEnd(*window.Grid());
    const double scrollS = scrollTimer.nsecsElapsed() / 1e9;
    const long scrolled = StatusKiB("VmRSS");
    const double grownMiB = (scrolled - firstScreen) / 1024.0;
    std::printf("scrolled end to end: %d screens in %.1f s; resident %ld KiB after the first screen, %ld KiB after "
                "scrolling: %+.1f MiB (%s); peak while scrolling %ld KiB %s\n",
                screens, scrollS, firstScreen, scrolled, grownMiB,
                bench::GoalRatio(grownMiB, kMemoryGoalMiB, "MiB").c_str(), peakReset ? StatusKiB("VmHWM") : -1L,
                bench::LoadTag().c_str());
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("open service + first screen, %d proofs, %d-pixel previews: median %.1f ms (%.2f us per proof; %s), "
              "best %.1f ms, worst %.1f ms %s\n",
              proofs, longSide, median, median * 1000.0 / proofs, bench::GoalRatio(median, kOpenGoalMs, "ms").c_str(),
              times.front(), times.back(), bench::LoadTag().c_str());
  fs::remove_all(data);
  return 0;
}
