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

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

void MakePackage(const std::filesystem::path& path, int count) {
  quorvi::files::TDataFile package(path);
  std::vector<std::vector<uint8_t>> jpegs;
  for (int i = 0; i < 50; ++i)
    jpegs.push_back(quorvi::studio::EncodeJpeg(quorvi::test::DemoProof(i, 800, 600), 85));
  for (int i = 1; i <= count; ++i)
    quorvi::studio::AddPreview(package, "00042" + quorvi::test::PhotoNumber(i), jpegs[i % jpegs.size()]);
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
  std::printf("resident before the grid: %ld KiB\n", ResidentKiB());

  for (const int size : {256, 192, 128}) {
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
    grid.viewport()->repaint();
    std::printf("size %3d: open and first screen %lld ms (%d columns)\n", size, static_cast<long long>(timer.elapsed()),
                grid.Arrangement().Columns);

    // Scroll by the small step (one thumbnail width) to the end; every step decodes the
    // row that comes into view.
    timer.restart();
    int steps = 0;
    long peak = 0;
    while (grid.VertPosition() < grid.VertInfo().Max - grid.VertInfo().Page) {
      grid.SetVertPosition(grid.VertPosition() + grid.SmallStep());
      grid.viewport()->repaint();
      ++steps;
      if (steps % 50 == 0)
        peak = std::max(peak, ResidentKiB());
    }
    const double perStep = steps ? static_cast<double>(timer.elapsed()) / steps : 0;
    int loaded = 0;
    for (int i = 0; i < grid.Loader().Count(); ++i)
      loaded += grid.Loader().Item(i)->State() == quorvi::viewer::TLoadState::Loaded;
    std::printf("size %3d: %d scroll steps, %.2f ms per step with decoding; %d items loaded at the end; "
                "resident %ld KiB (peak seen %ld KiB)\n",
                size, steps, perStep, loaded, ResidentKiB(), peak);

    // Steps over rows already loaded: painting only.
    grid.SetVertPosition(grid.VertPosition() - grid.SmallStep());
    grid.viewport()->repaint();
    timer.restart();
    for (int i = 0; i < 200; ++i) {
      grid.SetVertPosition(grid.VertPosition() + (i % 2 ? 1 : -1) * 8);
      grid.viewport()->repaint();
    }
    std::printf("size %3d: %.2f ms per paint-only step\n", size, timer.elapsed() / 200.0);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
