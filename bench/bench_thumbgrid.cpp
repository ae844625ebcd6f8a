// The thumbnail grid over a preview package of 5,000 proofs, offscreen: time to open the
// package and paint the first screen at each thumbnail size, time per scroll step with
// everything in view loaded, and resident memory after scrolling end to end with
// FreeInvisibleImages on.
#include "DemoPackages.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0)
      return std::stol(line.substr(prefix.size()));
  return -1;
}
long ResidentKiB() {
  return StatusKiB("VmRSS");
}
// Starts a new peak: VmHWM counts from here on (Linux 4.0 and later).
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

void MakePackage(const std::filesystem::path& path, int count) {
  quorvi::files::TDataFile package(path);
  std::vector<std::vector<uint8_t>> jpegs;
  for (int i = 0; i < 50; ++i)
    jpegs.push_back(quorvi::studio::EncodeJpeg(quorvi::test::DemoProof(i, 800, 600), 85));
  for (int i = 1; i <= count; ++i)
    quorvi::studio::AddPreview(package, "00042" + quorvi::test::PhotoNumber(i), jpegs[i % jpegs.size()]);
}

int LoadedItems(quorvi::ui::TThumbControl& grid) {
  int loaded = 0;
  for (int i = 0; i < grid.Loader().Count(); ++i)
    loaded += grid.Loader().Item(i)->State() == quorvi::viewer::TLoadState::Loaded;
  return loaded;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  const auto folder = std::filesystem::temp_directory_path() / "quorvi-bench-thumbgrid";
  std::filesystem::create_directories(folder);
  const auto path = folder / "00042Preview.qrv";
  std::filesystem::remove(path);
  QElapsedTimer timer;
  timer.start();
  MakePackage(path, count);
  std::printf("package: %d previews of 800x600, %.1f MiB, made in %lld ms\n", count,
              std::filesystem::file_size(path) / 1048576.0, static_cast<long long>(timer.elapsed()));
  std::printf("grid 1280x800, synchronous loading as the main window runs it, FreeInvisibleImages on\n");

  for (const int size : {256, 192, 128}) {
    const long before = ResidentKiB();
    const bool peakReset = ResetPeak();
    quorvi::ui::TThumbControl grid;
    grid.SetLayout(quorvi::ui::TLayoutStyle::LsGrid);
    grid.SetScrollBars(quorvi::ui::TScrollStyle::ssAutoVertical);
    grid.SetFreeInvisibleImages(true);
    grid.SetThumbWidth(size);
    grid.SetThumbHeight(size);
    grid.resize(1280, 800);
    grid.show();
    while (!grid.windowHandle() || !grid.windowHandle()->isExposed())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    timer.restart();
    grid.SetDirectory(QString::fromStdString(path.string()));
    grid.Loader().SetActiveIndex(0);
    grid.ScrollToActive();
    const double openMs = timer.nsecsElapsed() / 1e6;
    grid.viewport()->repaint();
    const double firstScreenMs = timer.nsecsElapsed() / 1e6;
    const int onScreen = LoadedItems(grid);
    std::printf("size %3d: open %.1f ms, open + first screen %.1f ms (%d columns, %d thumbnails decoded)\n", size,
                openMs, firstScreenMs, grid.Arrangement().Columns, onScreen);

    // End to end by the small step (one thumbnail width); a step decodes the row that
    // comes into view.
    timer.restart();
    int steps = 0;
    long sampledPeak = 0;
    while (grid.VertPosition() < grid.VertInfo().Max - grid.VertInfo().Page) {
      grid.SetVertPosition(grid.VertPosition() + grid.SmallStep());
      grid.viewport()->repaint();
      ++steps;
      if (steps % 25 == 0)
        sampledPeak = std::max(sampledPeak, ResidentKiB());
    }
    const double perStep = steps ? timer.nsecsElapsed() / 1e6 / steps : 0;
    std::printf("size %3d: %d scroll steps end to end, %.2f ms per step with decoding\n", size, steps, perStep);

    // Steps over rows already decoded: painting only.
    grid.SetVertPosition(grid.VertPosition() - grid.SmallStep());
    grid.viewport()->repaint();
    timer.restart();
    for (int i = 0; i < 200; ++i) {
      grid.SetVertPosition(grid.VertPosition() + (i % 2 ? 1 : -1) * 8);
      grid.viewport()->repaint();
    }
    std::printf("size %3d: %.2f ms per scroll step once loaded (paint only)\n", size, timer.nsecsElapsed() / 1e6 / 200);

    // What the screen holds: the decoded thumbnails in view, each size x size RGB.
    const double screenKiB = onScreen * size * size * 3 / 1024.0;
    std::printf("size %3d: resident before %ld KiB, after %ld KiB, peak %ld KiB (%s); %d of %d items decoded at the "
                "end, one screen of thumbnails is %.0f KiB\n",
                size, before, ResidentKiB(), peakReset ? StatusKiB("VmHWM") : sampledPeak,
                peakReset ? "VmHWM since the grid was made" : "sampled every 25 steps", LoadedItems(grid),
                grid.Loader().Count(), screenKiB);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
