// Opening a service of 2,000 proofs in the main window, offscreen: from "Seleziona" in
// the service window to the first screen of thumbnails painted, with the proof package
// read for the single view and the favourites refreshed. The studio server is not
// reachable (a closed port), as when the proofs are already on disk.
#include "DemoPackages.h"
#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"
#include "ui/main/MainWindow.h"
#include "ui/services/SelectServizio.h"
#include "ui/WindowWatcher.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCode = "BENCHSTUDIO";
constexpr const char* kService = "10042";

void MakeDataFolder(const fs::path& data, int proofs) {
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

  // Previews of 800 pixels as the studio publishes them, a few drawn and reused.
  files::TDataFile previews(context.ProofsFolder / service.ThumbPackage);
  std::vector<std::vector<uint8_t>> jpegs;
  for (int i = 0; i < 40; ++i)
    jpegs.push_back(studio::EncodeJpeg(test::DemoProof(i, 800, 600), 85));
  for (int i = 1; i <= proofs; ++i)
    studio::AddPreview(previews, kService + test::PhotoNumber(i), jpegs[i % jpegs.size()]);
  test::MakeProofPackage(context.ProofsFolder / service.PhotoPackage, proofs, {});
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int proofs = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int runs = 5;
  const fs::path data = fs::temp_directory_path() / "quorvi-bench-open-service";
  MakeDataFolder(data, proofs);
  std::printf("service of %d proofs (previews 800x600), %d runs\n", proofs, runs);

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    app::AppContext context;
    app::InitContext(context, data, {});
    db::Tdm_Main dm(context);
    ui::TForm_Main window(context, dm);
    window.resize(1280, 800);
    test::WindowWatcher watcher;
    QElapsedTimer timer;
    test::WhenShown<ui::TForm_SelectServizio>(watcher, [&timer](ui::TForm_SelectServizio& services) {
      services.StringGrid()->selectRow(0);
      timer.start();
      services.SelectButton()->click();
    });
    window.show();
    if (!QTest::qWaitFor([&] { return window.Grid()->Loader().Count() == proofs; }, 60000)) {
      std::fprintf(stderr, "the service did not open\n");
      return 1;
    }
    window.Grid()->viewport()->grab(); // paints, decoding every thumbnail in view
    times.push_back(timer.nsecsElapsed() / 1e6);
    std::printf("  run %d: %.1f ms\n", run + 1, times.back());
  }
  std::sort(times.begin(), times.end());
  std::printf("open service + first screen: median %.1f ms, best %.1f ms, worst %.1f ms\n", times[runs / 2],
              times.front(), times.back());
  fs::remove_all(data);
  return 0;
}
