// Thumbnail figures: builds preview packages of photo-like previews through the studio
// tool's code, then measures, on the same JPEGs, the entropy-decoding floor, our whole
// thumbnail and Qt's scaled QImageReader (both reading and inflating the preview from the
// package) interleaved in the same rounds, the resize step against stb_image_resize,
// vipsthumbnail as a whole-process figure, and whole thumbnails through the loader on
// one and two workers. One-core figures are CPU time, so a busy machine disturbs them
// less; loader throughput is wall-clock time. Every line carries the load average.
// Prints figures; not a test.
//
//   bench_thumbnails [previews per size, default 400] [passes, default 5] [sizes: both, large or small]
#include "BenchLoad.h"
#include "PhotoTexture.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/ImageLoaderManager.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/Resample.h"
#include "core/viewer/ScaledJpegReader.h"
#include "core/viewer/Thumbnail.h"
#include "studio/PreviewPackage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace quorvi;
using namespace quorvi::viewer;
using namespace quorvi::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Side of the square box in pixels; every table in Measure has one row for each, in this order.
constexpr int kBoxes[] = {256, 192, 128};

// The machine is shared, so one-core figures count this thread's CPU time, not the wall
// clock: time spent waiting for a core does not count.
double CpuSeconds() {
  timespec t{};
  // This clock sees the calling thread only. Work handed to other threads would be missed, which
  // is why the loader figures use Clock instead.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// User plus system time of children that have ended and been waited for. std::system waits for its
// shell, so the difference between a reading before and one after it is the command's cost.
double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper
// middle value: {1, 2, 3, 4} yields 3. The vector must not be empty, which holds because passes is
// at least 1.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds per item: the median over passes of one pass over all items.
double PerItemMs(int passes, size_t items, const std::function<void()>& pass) {
  std::vector<double> times;
  for (int p = 0; p < passes; ++p) {
    const double t0 = CpuSeconds();
    pass();
    // The clock is read around the whole pass, not each item, so its own cost is spread out: 0.8 s
    // over 400 items is 2 ms each.
    times.push_back((CpuSeconds() - t0) * 1000.0 / static_cast<double>(items));
  }
  return Median(times);
}

// Zero padding keeps the keys in numeric order when sorted as text; 7 becomes "1234500007". The
// key names both the package record and the JPEG file.
std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "12345%05d", i);
  return buf;
}

// Huffman decoding only: the coefficients are read, no inverse DCT, no colour work.
void EntropyDecode(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // The source reads straight from the vector without copying it, so the bytes must stay in place
  // until the decompressor is destroyed.
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  // Reads the whole image into coefficient arrays, so all the entropy decoding happens in this
  // call.
  jpeg_read_coefficients(&info);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

// The Mitchell step through stb_image_resize, for comparison with ours.
TThumbnail StbThumbnail(TRgbImage& source, int box) {
  // A source more than twice the box on either side is first cut down by nearest neighbour, so the
  // filter has less to read. For box 128 the limit is 256: a side of 400 triggers it, a side of
  // 256 does not. The caller's image is replaced, so a source cannot be used twice.
  if (2 * box < source.Width() || 2 * box < source.Height()) {
    const TFit half = FitInBox(source.Width(), source.Height(), 2 * box, 2 * box);
    source = ResizeNearest(source, half.Width, half.Height);
  }
  const TFit fit = FitInBox(source.Width(), source.Height(), box, box);
  TRgbImage out(fit.Width, fit.Height);
  // Both strides are passed because rows may be wider than three bytes per pixel. The linear
  // setting filters the stored values as they are, without a gamma conversion.
  stbir_resize_uint8_generic(source.Data(), source.Width(), source.Height(), static_cast<int>(source.Stride()),
                             out.Data(), out.Width(), out.Height(), static_cast<int>(out.Stride()), 3,
                             STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL,
                             STBIR_COLORSPACE_LINEAR, nullptr);
  return {std::move(out), fit.Placement};
}

// Gives each timed resize a fresh source, since the thumbnail steps take theirs by non-const
// reference and may change it.
TRgbImage Copy(const TRgbImage& image) {
  TRgbImage copy(image.Width(), image.Height());
  std::copy_n(image.Data(), image.ByteCount(), copy.Data());
  return copy;
}

// Our thumbnail as the grid makes it.
TThumbnail OurThumbnail(TPreviewFile& previews, const std::string& key, int box) {
  TRgbImage preview = previews.ReadThumbnailSource(key, box, box);
  return MakeThumbnail(preview, box, box);
}

// Whole thumbnails of every preview through the loader, as the grid loads them.
double LoaderThumbnailsPerSecond(TPreviewFile& previews, int box, int workers, int passes) {
  std::vector<double> rates;
  for (int p = 0; p < passes; ++p) {
    // A new loader for each pass starts with nothing loaded, so no pass profits from the one
    // before.
    TImageLoaderManager loader;
    loader.SetSynchronousThreadCount(workers);
    // Stands in for the grid's load handler. It never sets Loaded itself; the check after
    // LoadVisible counts the items that reached that state.
    loader.OnLoadURL = [&previews, box](TThreadedImage& item) {
      item.SetState(TLoadState::Converting);
      TThumbnail thumb = OurThumbnail(previews, item.URL(), box);
      item.SetDecoded(std::move(thumb.Image), thumb.Placement);
      item.SetState(TLoadState::Loading);
    };
    // Every item gets the same cell, so the single rectangle passed to LoadVisible covers them
    // all. Adding them comes before the clock starts.
    for (int i = 0; i < previews.KeyCount(); ++i)
      loader.AddImage(previews.KeyAt(i)).SetCell(0, 0, box, box);
    const auto t0 = Clock::now();
    loader.LoadVisible({0, 0, box, box});
    const double s = Seconds(t0, Clock::now());
    int loaded = 0;
    for (int i = 0; i < loader.Count(); ++i)
      loaded += loader.Item(i)->State() == TLoadState::Loaded;
    // The rate divides the full key count by the time, so it describes whole thumbnails only if
    // every item loaded; a shortfall goes to stderr.
    if (loaded != previews.KeyCount())
      std::fprintf(stderr, "only %d of %d thumbnails loaded\n", loaded, previews.KeyCount());
    rates.push_back(previews.KeyCount() / s);
  }
  return Median(rates);
}

// One set of previews in the forms the methods need: the package for our thumbnails, Qt and the
// loader, the folder for vipsthumbnail, and the vectors for the single steps. Jpegs and Records
// share their index.
struct PreviewSet {
  // Also the stem of the package, the folder and the vips output, so two sets under one root need
  // different names.
  const char* Name;
  // In pixels; it also chooses the goal against the floor in Measure.
  int LongSide;
  fs::path Package;
  fs::path Folder; // the same JPEGs as files
  std::vector<std::vector<uint8_t>> Jpegs;
  std::vector<std::vector<uint8_t>> Records; // as stored: zlib streams
};

// The package object is gone once this returns, before Measure opens the file for reading. Both
// sizes cut their proofs with the same arguments, so they differ in the scaling.
PreviewSet Build(const char* name, int longSide, const QImage& texture, int count, const fs::path& root) {
  PreviewSet set{name, longSide, root / (std::string(name) + ".qrv"), root / name, {}, {}};
  fs::create_directories(set.Folder);
  files::TDataFile package(set.Package);
  for (int i = 0; i < count; ++i) {
    const QImage proof = CutProof(texture, i, 1600, 1200);
    auto jpeg = studio::MakePreviewJpeg(proof, longSide, studio::kPreviewQuality);
    studio::AddPreview(package, Key(i), jpeg);
    std::ofstream(set.Folder / (Key(i) + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    // Moving empties jpeg, so this has to follow the package and file writes.
    set.Jpegs.push_back(std::move(jpeg));
    set.Records.push_back(*package.ReadStream(studio::kPreviewSection, Key(i)));
  }
  return set;
}

// Returns -1 if the command fails, for instance when vipsthumbnail is not installed; the table
// then shows -1.000.
double VipsMs(const PreviewSet& set, int box, const fs::path& out) {
  fs::create_directories(out);
  // The concurrency setting holds vips to one thread, to match the one-core figures. vipsthumbnail
  // puts the input's base name in place of %s, and the wildcard stays outside the quotes so that
  // the shell expands it.
  const std::string command = "VIPS_CONCURRENCY=1 vipsthumbnail -s " + std::to_string(box) + " -o '" + out.string() +
                              "/%s.jpg' '" + set.Folder.string() + "'/*.jpg";
  const double t0 = ChildCpuSeconds();
  const int rc = std::system(command.c_str());
  const double ms = (ChildCpuSeconds() - t0) * 1000.0 / static_cast<double>(set.Jpegs.size());
  return rc == 0 ? ms : -1.0;
}

// One round of whole thumbnails per method, in the same round so that a change in the
// machine's load touches all three alike.
struct Round {
  // CPU milliseconds per preview, each from a single pass.
  double Floor, Ours, Qt;
};

// Qt's reader on the same bytes as ours: read from the package and inflated first.
void QtThumbnail(TPreviewFile& previews, const std::string& key, int box) {
  const std::vector<uint8_t> jpeg = previews.ReadPreviewJpeg(key);
  // fromRawData does not copy, so jpeg must outlive bytes, buffer and reader.
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  // Takes the size from the header, without decoding the pixels.
  const QSize size = reader.size();
  const TFit fit = FitInBox(size.width(), size.height(), box, box);
  // Must be set before read(), so that the JPEG handler can decode at a reduced scale instead of
  // scaling a full image.
  reader.setScaledSize(QSize(fit.Width, fit.Height));
  if (reader.read().isNull())
    std::fprintf(stderr, "Qt could not read %s\n", key.c_str());
}

void Measure(const PreviewSet& set, int passes, const fs::path& root) {
  const size_t n = set.Jpegs.size();
  size_t bytes = 0;
  for (const auto& j : set.Jpegs)
    bytes += j.size();
  // Larger previews get the stricter goal: 2.1 ms over a floor of 1.4 ms is 1.5, a miss at 1600
  // pixels but met at 800.
  const double floorGoal = set.LongSide >= 1600 ? 1.4 : 1.6;
  std::printf("\n== %d-pixel previews (%s): %zu JPEGs, quality %d, %.0f KB on average %s ==\n", set.LongSide, set.Name,
              n, studio::kPreviewQuality, static_cast<double>(bytes) / 1024.0 / static_cast<double>(n),
              LoadTag().c_str());

  const double inflateMs = PerItemMs(passes, n, [&] {
    for (const auto& r : set.Records)
      files::Inflate(r);
  });
  // Filled by the decoding measurement and used again as the input of the resize figures, so that
  // step has to run first.
  std::vector<TRgbImage> decoded(n);
  const double decodeMs = PerItemMs(passes, n, [&] {
    for (size_t i = 0; i < n; ++i)
      decoded[i] = ScaledJpegReader{kPreviewMinSize, kPreviewMinSize}.Decode(set.Jpegs[i]);
  });
  std::printf("steps, one core, CPU ms per preview (median of %d passes) %s:\n", passes, LoadTag().c_str());
  std::printf("  inflating the record                       %7.3f\n", inflateMs);
  std::printf("  decoding with the 256 minimum (IFAST)      %7.3f  -> %dx%d\n", decodeMs, decoded[0].Width(),
              decoded[0].Height());

  std::printf("whole thumbnails, one core, CPU ms per preview; floor, ours and Qt interleaved in each of %d rounds;\n"
              "ours and Qt both read and inflate the preview from the package; ratios are medians of the rounds'\n"
              "ratios; goals: ours/Qt <= 1.00, ours/floor <= %.1f\n",
              passes, floorGoal);
  std::printf("  %-5s %8s %8s %8s %8s %8s  %-13s  %-13s  %s\n", "box", "floor", "ours", "Qt", "resize", "stb",
              "ours/Qt", "ours/floor", "load");
  // Opened once outside the clock, so the figures leave out opening the package.
  TPreviewFile previews(set.Package);
  for (int box : kBoxes) {
    auto resizeMs = [&](auto thumbnail) {
      std::vector<double> times;
      for (int p = 0; p < passes; ++p) {
        double total = 0;
        for (const auto& image : decoded) {
          // Copied before the clock is read, so only the resize is counted.
          TRgbImage source = Copy(image);
          const double t0 = CpuSeconds();
          thumbnail(source, box);
          total += CpuSeconds() - t0;
        }
        times.push_back(total * 1000.0 / static_cast<double>(n));
      }
      return Median(times);
    };
    const double oursResizeMs = resizeMs([](TRgbImage& s, int b) { MakeThumbnail(s, b, b); });
    const double stbMs = resizeMs([](TRgbImage& s, int b) { StbThumbnail(s, b); });

    std::vector<Round> rounds;
    for (int p = 0; p < passes; ++p) {
      Round r{};
      // Kept as functions so that their order can change from round to round. Each makes one pass,
      // because the rounds are the repeats.
      const std::function<void()> steps[3] = {[&] {
                                                r.Floor = PerItemMs(1, n, [&] {
                                                  for (const auto& j : set.Jpegs)
                                                    EntropyDecode(j);
                                                });
                                              },
                                              [&] {
                                                r.Ours = PerItemMs(1, n, [&] {
                                                  for (int i = 0; i < previews.KeyCount(); ++i)
                                                    OurThumbnail(previews, previews.KeyAt(i), box);
                                                });
                                              },
                                              [&] {
                                                r.Qt = PerItemMs(1, n, [&] {
                                                  for (int i = 0; i < previews.KeyCount(); ++i)
                                                    QtThumbnail(previews, previews.KeyAt(i), box);
                                                });
                                              }};
      // A different method goes first in each round.
      for (int s = 0; s < 3; ++s)
        steps[(s + p) % 3]();
      rounds.push_back(r);
    }
    std::vector<double> floors, ours, qt, oursToQt, oursToFloor;
    for (const Round& r : rounds) {
      floors.push_back(r.Floor);
      ours.push_back(r.Ours);
      qt.push_back(r.Qt);
      // Dividing within a round cancels load that touched both. The result can differ from the
      // printed medians: ours {1, 3, 4} and Qt {2, 3, 5} have equal medians, yet the median ratio
      // is 0.80.
      oursToQt.push_back(r.Ours / r.Qt);
      oursToFloor.push_back(r.Ours / r.Floor);
    }
    const double toQt = Median(oursToQt), toFloor = Median(oursToFloor);
    // The goals test the unrounded ratio, so 1.004 prints as 1.00 and still says MISSED.
    std::printf("  %-5d %8.3f %8.3f %8.3f %8.3f %8.3f  %4.2f (%-6s)  %4.2f (%-6s)  %s\n", box, Median(floors),
                Median(ours), Median(qt), oursResizeMs, stbMs, toQt, toQt <= 1.0 ? "met" : "MISSED", toFloor,
                toFloor <= floorGoal ? "met" : "MISSED", LoadTag().c_str());
  }

  std::printf("vipsthumbnail, whole process per file (start-up, reading the JPEG file, decoding, resizing and\n"
              "writing a JPEG thumbnail), children's CPU ms per preview:\n");
  for (int box : kBoxes) {
    const double vipsMs = VipsMs(set, box, root / (std::string(set.Name) + "-vips-" + std::to_string(box)));
    std::printf("  %-5d %8.3f %s\n", box, vipsMs, LoadTag().c_str());
  }

  std::printf("whole thumbnails through the loader, wall clock (package read, inflate, decode, both resize steps):\n");
  std::printf("  %-6s %14s %14s %10s\n", "box", "1 worker /s", "2 workers /s", "2w / 1w");
  for (int box : kBoxes) {
    const double one = LoaderThumbnailsPerSecond(previews, box, 1, passes);
    const double two = LoaderThumbnailsPerSecond(previews, box, 2, passes);
    // Rates of 150 and 270 give 1.80; 2.00 would be perfect scaling.
    std::printf("  %-6d %14.0f %14.0f %10.2f %s\n", box, one, two, two / one, LoadTag().c_str());
  }
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Line buffering shows each row as it is finished, even when the output goes to a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Text that is not a number reads as 0 and becomes 1, so neither the divisions by the count nor
  // decoded[0] meet an empty set.
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
  const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  // The process number keeps simultaneous runs apart.
  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-thumbnails-" + std::to_string(getpid()));
  fs::create_directories(root);

  std::printf("building %d previews of each size through the studio tool's preview code...\n", count);
  const QImage texture = PhotoTexture(3200, 2400, 7);
  std::vector<PreviewSet> sets;
  // Any word other than "small" or "large" builds both sets.
  const std::string sizes = argc > 3 ? argv[3] : "both";
  if (sizes != "small")
    sets.push_back(Build("large", 1600, texture, count, root));
  if (sizes != "large")
    sets.push_back(Build("small", 800, texture, count, root));
  std::printf("load average at start: %s\n", LoadAverage().c_str());
  for (const auto& set : sets)
    Measure(set, passes, root);

  std::error_code ec;
  // With an error code, a failed clean-up does not throw after the figures are printed.
  fs::remove_all(root, ec);
  return 0;
}
