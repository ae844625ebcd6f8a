// The thumbnail grid over a preview package, offscreen: time to open the package and
// paint the first screen at each thumbnail size, time per scroll step with everything in
// view loaded, and resident memory after scrolling end to end with FreeInvisibleImages
// on. The previews are photo-like ones of the demo's painter.
//
//   bench_thumbgrid [proofs, default 5000] [preview long side, default 800]
#include "BenchLoad.h"
#include "DemoPackages.h"
#include "PhotoPreviews.h"
#include "ui/viewer/ThumbControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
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

// Returns the average preview size in bytes.
size_t MakePackage(const std::filesystem::path& path, int count, int longSide) {
  quorvi::files::TDataFile package(path);
  const std::vector<std::vector<uint8_t>> jpegs = quorvi::bench::PhotoPreviews(24, longSide);
  size_t bytes = 0;
  for (const auto& jpeg : jpegs)
    bytes += jpeg.size();
  for (int i = 1; i <= count; ++i)
    quorvi::studio::AddPreview(package, "00042" + quorvi::test::PhotoNumber(i), jpegs[i % jpegs.size()]);
  return bytes / jpegs.size();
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
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const int longSide = argc > 2 ? std::max(16, std::atoi(argv[2])) : 800;
  using quorvi::bench::LoadTag;
  const auto folder = std::filesystem::temp_directory_path() / "quorvi-bench-thumbgrid";
  std::filesystem::create_directories(folder);
  const auto path = folder / "00042Preview.qrv";
  std::filesystem::remove(path);
  QElapsedTimer timer;
  timer.start();
  const size_t average = MakePackage(path, count, longSide);
  std::printf("package: %d previews of %d pixels on the long side, %.0f KB on average, %.1f MiB, made in %lld ms %s\n",
              count, longSide, average / 1024.0, std::filesystem::file_size(path) / 1048576.0,
              static_cast<long long>(timer.elapsed()), LoadTag().c_str());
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
    const long firstScreenKiB = ResidentKiB();
    std::printf("size %3d: open %.1f ms (%.2f us per proof), open + first screen %.1f ms (%d columns, %d thumbnails "
                "decoded) %s\n",
                size, openMs, openMs * 1000.0 / count, firstScreenMs, grid.Arrangement().Columns, onScreen,
                LoadTag().c_str());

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
    std::printf("size %3d: %d scroll steps end to end, %.2f ms per step with decoding %s\n", size, steps, perStep,
                LoadTag().c_str());

    // Steps over rows already decoded: painting only.
    grid.SetVertPosition(grid.VertPosition() - grid.SmallStep());
    grid.viewport()->repaint();
    timer.restart();
    for (int i = 0; i < 200; ++i) {
      grid.SetVertPosition(grid.VertPosition() + (i % 2 ? 1 : -1) * 8);
      grid.viewport()->repaint();
    }
    std::printf("size %3d: %.2f ms per scroll step once loaded (paint only) %s\n", size,
                timer.nsecsElapsed() / 1e6 / 200, LoadTag().c_str());

    // What the screen holds: the decoded thumbnails in view, each size x size RGB.
    const double screenKiB = onScreen * size * size * 3 / 1024.0;
    const long after = ResidentKiB();
    const double grownMiB = (after - firstScreenKiB) / 1024.0;
    std::printf(
        "size %3d: resident before %ld KiB, after the first screen %ld KiB, after scrolling %ld KiB (%+.1f MiB: "
        "%s), peak %ld KiB (%s); %d of %d items decoded at the end, one screen of thumbnails is %.0f KiB %s\n",
        size, before, firstScreenKiB, after, grownMiB, quorvi::bench::GoalRatio(grownMiB, 100.0, "MiB").c_str(),
        peakReset ? StatusKiB("VmHWM") : sampledPeak,
        peakReset ? "VmHWM since the grid was made" : "sampled every 25 steps", LoadedItems(grid),
        grid.Loader().Count(), screenKiB, LoadTag().c_str());
  }
  std::filesystem::remove_all(folder);
  return 0;
}
