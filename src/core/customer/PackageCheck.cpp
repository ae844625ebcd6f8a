#include "core/customer/PackageCheck.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/WorkerPool.h"

#include <strings.h>

#include <atomic>
#include <exception>
#include <latch>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvi::customer {
namespace {

// A zlib stream is never much larger than what it inflates to; a longer record is not
// read into memory at all.
constexpr size_t kMaxPackedPreview = files::kMaxInflatedSize + (1u << 20);
// The packed previews held in memory at once while their inflating runs in parallel.
constexpr size_t kBatchBytes = 64u << 20;

std::string Damaged(std::string_view reason) {
  return "Il pacchetto del servizio ricevuto dal server è danneggiato (" + std::string(reason) +
         ") e non è stato usato.\n\nIl servizio resta com'era: riprovare più tardi o avvisare lo studio.";
}

// Inflates every stream of the batch on the pool and the calling thread; rethrows the
// first error.
void InflateAll(const std::vector<std::vector<uint8_t>>& batch, viewer::TWorkerPool* pool) {
  std::vector<std::exception_ptr> errors(batch.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < batch.size();) {
      try {
        files::Inflate(batch[i]);
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  const int helpers = pool ? std::min(pool->ThreadCount(), static_cast<int>(batch.size()) - 1) : 0;
  std::latch done(std::max(helpers, 0));
  for (int h = 0; h < helpers; ++h)
    pool->Submit([&work, &done] {
      work();
      done.count_down();
    });
  work();
  done.wait();
  for (const std::exception_ptr& error : errors)
    if (error)
      std::rethrow_exception(error);
}

std::optional<std::string> Check(const std::filesystem::path& file, const std::filesystem::path& indexFile) {
  files::TDataFile package(file, true);
  const auto records = package.Records();
  const uint64_t size = std::filesystem::file_size(file);
  const uint64_t end =
      records.empty() ? 0
                      : records.back().Offset + files::kHeaderSize + static_cast<uint64_t>(records.back().DataLength);
  if (end != size)
    return Damaged("il file è incompleto");
  const int cores = viewer::UsableCores();
  const std::unique_ptr<viewer::TWorkerPool> pool = cores > 1 ? std::make_unique<viewer::TWorkerPool>(cores - 1) : nullptr;
  std::vector<std::vector<uint8_t>> batch;
  size_t batchBytes = 0, previews = 0;
  for (const files::RecordInfo& record : records) {
    if (strcasecmp(record.Section.c_str(), std::string(viewer::kPreviewSection).c_str()) != 0)
      continue;
    if (static_cast<size_t>(record.DataLength) > kMaxPackedPreview)
      return Damaged("l'anteprima " + record.Key + " è troppo grande");
    batch.push_back(package.ReadData(record));
    batchBytes += batch.back().size();
    ++previews;
    if (batchBytes >= kBatchBytes) {
      InflateAll(batch, pool.get());
      batch.clear();
      batchBytes = 0;
    }
  }
  InflateAll(batch, pool.get());
  if (previews == 0)
    return Damaged("non contiene anteprime");
  if (!indexFile.empty())
    package.WriteKeyIndex(indexFile);
  return std::nullopt;
}

} // namespace

std::optional<std::string> PreviewPackageError(const std::filesystem::path& file,
                                               const std::filesystem::path& indexFile) {
  try {
    return Check(file, indexFile);
  } catch (const files::InvalidFileFormat&) {
    return Damaged("non è un pacchetto di anteprime");
  } catch (const files::ZlibError&) {
    return Damaged("un'anteprima non si può decomprimere");
  } catch (const std::exception& e) {
    return Damaged(e.what());
  }
}

} // namespace quorvi::customer
