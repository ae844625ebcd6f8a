// Storing fetched proof images into a proof package that already holds about 1 GB:
// bytes written per image by TProviniManager::StoreImage (image record plus the
// descriptor rewritten in place). Prints figures; not a test.
//
//   bench_proofstore [package size in MB, default 1024]
#include "BenchLoad.h"
#include "ProcessIo.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Zlib.h"
#include "core/viewer/ProviniManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quorvi;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Pads to five digits, so 7 becomes "00007". The same text is the DATA key, the descriptor's
// Numero and what IndexOfNumero looks up later, so all three must come from here.
std::string Numero(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", i);
  return buf;
}

} // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
  const int proofs = 200, stored = 50;
  const fs::path dir = fs::temp_directory_path() / ("quorvi-bench-proofstore-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "12345Provini.qrv";
  {
    // The inner block destroys this writer before the manager opens the same path.
    files::TDataFile file(path);
    for (int i = 1; i <= proofs; ++i) {
      files::ProofDescriptor d;
      d.Root = "scuole/12345";
      d.Numero = Numero(i);
      d.Nome = d.Numero + ".jpg";
      d.Size64 = 4'000'000;
      file.Write("DATA", d.Numero, d.ToBytes());
    }
    // Images fetched earlier, as big records.
    const std::vector<uint8_t> earlier(16u * 1024 * 1024, 0x5a);
    // Each record is 16 MiB, so 1024 gives 64 of them; an argument below 16 gives none.
    for (int i = 0; i < megabytes / 16; ++i) {
      std::string key = "X";
      key += Numero(i);
      file.Write("IMAGE", key, earlier.data(), earlier.size());
    }
  }

  // The fixed seed repeats the same bytes on every run. Random bytes hardly deflate, so the record
  // stays near 4 MB.
  std::mt19937 rng(1);
  std::vector<uint8_t> jpeg(4'000'000);
  for (auto& b : jpeg)
    b = static_cast<uint8_t>(rng());
  // Packed once, ahead of the clock, so compression is not part of the time per image.
  const auto packed = files::Deflate(jpeg, 9);

  viewer::TProviniManager manager;
  manager.LoadFromFile(path);
  // Taken after loading, so the package's own making does not count as written bytes.
  const uint64_t before = BytesWritten();
  const auto t0 = Clock::now();
  for (int i = 1; i <= stored; ++i) {
    // StoreImage is given no proof number; the current index chooses the proof. Numbers 1 to 50
    // all exist among the 200 descriptors.
    manager.SetCurrentIndex(manager.IndexOfNumero(Numero(i)));
    if (!manager.StoreImage(packed))
      std::fprintf(stderr, "store %d failed\n", i);
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / stored;
  const double written = static_cast<double>(BytesWritten() - before) / stored;
  std::printf("StoreImage into a %.2f GB proof package: %.1f ms per image, %.0f bytes written per image %s\n",
              static_cast<double>(fs::file_size(path)) / 1e9, ms, written, bench::LoadTag().c_str());
  // A ratio near 1 means little is written besides the record: 4,004,000 bytes for a
  // 4,000,000-byte record gives 1.001.
  std::printf("  stored record %zu bytes: written / record = %.3f\n", packed.size(),
              written / static_cast<double>(packed.size()));
  fs::remove_all(dir);
  return 0;
}
