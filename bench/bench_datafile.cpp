// Keyed record file figures: building proof packages, finding the last record, storing
// full images into a large package. Prints times; not a test.
#include "BenchLoad.h"
#include "ProcessIo.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorvi::files;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Five digits for the numbers used here, so 42 becomes "00042"; the same text is the record's key
// and the descriptor's Numero.
std::string Numero(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%05d", i);
  return buf;
}

ProofDescriptor Descriptor(int i) {
  ProofDescriptor d;
  d.Root = "scuole/servizio";
  d.Numero = Numero(i);
  d.Nome = d.Numero + ".JPG";
  d.Size64 = 3'000'000;
  return d;
}

} // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "quorvi-bench-datafile";
  fs::create_directories(dir);
  std::printf("keyed record file bench in %s\n\n", dir.c_str());

  std::printf("%-44s %10s %14s\n", "build proof package through Write", "total ms", "us/descriptor");
  for (int n : {1000, 5000, 20000}) {
    const fs::path file = dir / ("package" + std::to_string(n) + ".qrv");
    // A package left by an earlier run would turn the build into rewrites of keys already present.
    fs::remove(file);
    const auto t0 = Clock::now();
    {
      // The inner scope ends the file object before t1 is read, so work done in its destructor
      // counts as build time.
      TDataFile f(file);
      for (int i = 1; i <= n; ++i)
        f.Write("DATA", Numero(i), Descriptor(i).ToBytes());
    }
    const auto t1 = Clock::now();
    // Total milliseconds times 1000 over n gives microseconds each: 50 ms for 5,000 descriptors is
    // 10 us.
    std::printf("  N = %-38d %10.1f %14.2f %s\n", n, Ms(t0, t1), Ms(t0, t1) * 1000.0 / n,
                quorvi::bench::LoadTag().c_str());
  }

  {
    // Written by the last pass of the loop above; the sizes there must keep 20000 for this part
    // and the next to find their file.
    const fs::path file = dir / "package20000.qrv";
    const int rounds = 20;
    const auto t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
      TDataFile f(file, true); // a fresh object each time: a cold scan
      std::array<uint8_t, ProofDescriptor::Size> buf{};
      if (f.Read("DATA", Numero(20000), buf) != static_cast<int>(buf.size()))
        std::printf("  last record not found!\n");
    }
    const auto t1 = Clock::now();
    std::printf("\nfind the last of 20,000 records (fresh object): %.2f ms %s\n", Ms(t0, t1) / rounds,
                quorvi::bench::LoadTag().c_str());
  }

  {
    // A 2 GB package: 20,000 descriptors followed by sparse filler records.
    const fs::path file = dir / "large.qrv";
    fs::remove(file);
    fs::copy_file(dir / "package20000.qrv", file);
    {
      TDataFile f(file);
      std::vector<uint8_t> filler(100 * 1024 * 1024, 0);
      for (int i = 0; i < 20; ++i)
        f.Write("FILLER", std::to_string(i), filler.data(), filler.size());
    }
    std::printf("\nstore 100 images of 3 MB into a %.2f GB package and rewrite their descriptors\n",
                fs::file_size(file) / 1e9);
    // A fixed seed gives the same image bytes on every run, and noise leaves nothing for
    // compression to gain.
    std::mt19937 rng(1);
    std::vector<uint8_t> image(3 * 1024 * 1024);
    for (auto& b : image)
      b = static_cast<uint8_t>(rng());
    // The counter covers the whole process since it started, so only the difference between two
    // readings belongs to the loop.
    const uint64_t before = BytesWritten();
    const auto t0 = Clock::now();
    for (int i = 1; i <= 100; ++i) {
      // Opened anew for each image, so the cost of opening the large package is part of the time
      // per image.
      TDataFile f(file);
      f.Write("IMAGE", Numero(i), image.data(), image.size());
      ProofDescriptor d = Descriptor(i);
      d.ImageOn = 1;
      // Keys 00001 to 00100 already exist from the copied package, so this replaces a descriptor,
      // now with ImageOn set.
      f.Write("DATA", Numero(i), d.ToBytes());
    }
    const auto t1 = Clock::now();
    const uint64_t written = BytesWritten() - before;
    // The ratio compares all bytes written with the image alone: 1.000 would mean no overhead,
    // 2.000 that as much again was written around it.
    std::printf("  %.1f ms per image, %.0f bytes written per image (image %zu bytes, ratio %.3f) %s\n",
                Ms(t0, t1) / 100, written / 100.0, image.size(), written / 100.0 / image.size(),
                quorvi::bench::LoadTag().c_str());
    fs::remove(file);
  }
  fs::remove_all(dir);
  return 0;
}
