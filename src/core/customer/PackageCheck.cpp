/*
 * Checks a preview package as a stream of records. Feed works as a small state machine: it gathers
 * a header, then keeps or skips that record's data, then starts on the next header. The data of
 * previews goes to a worker pool that inflates it, while the feeding thread reads on until too
 * many bytes are in flight. Finish comes after the last Feed: it waits for the workers and turns
 * the state left behind into a verdict.
 */
#include "core/customer/PackageCheck.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/WorkerPool.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace quorvi::customer {
namespace {

// A zlib stream is never much larger than what it inflates to; a longer record is not
// read into memory at all.
constexpr size_t kMaxPackedPreview = files::kMaxInflatedSize + (1u << 20);
// The packed previews held at once, and the threads that inflate them: each may hold a
// stream inflated to the reader's limit.
constexpr size_t kBytesInFlight = 64u << 20;
constexpr int kMaxCheckThreads = 4;
constexpr size_t kReadChunk = 1u << 20;

std::string Damaged(std::string_view reason) {
  return "Il pacchetto del servizio ricevuto dal server è danneggiato (" + std::string(reason) +
         ") e non è stato usato.\n\nIl servizio resta com'era: riprovare più tardi o avvisare lo studio.";
}

// Feeds the whole file; raises std::system_error when it cannot be read.
void FeedFile(const std::filesystem::path& file, TPreviewPackageCheck& check) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "Cannot open " + file.string());
  std::vector<uint8_t> chunk(kReadChunk);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // Saved at once, because close may overwrite errno before the read error is reported.
      const int error = errno;
      ::close(fd);
      if (n < 0)
        throw std::system_error(error, std::generic_category(), "Cannot read " + file.string());
      return;
    }
    check.Feed({chunk.data(), static_cast<size_t>(n)});
  }
}

} // namespace

// The pool takes one thread per usable core up to the limit: 2 cores give 2 threads, 8 cores give
// 4.
TPreviewPackageCheck::TPreviewPackageCheck()
    : Key_(files::ProgramKey()),
      Pool_(std::make_unique<viewer::TWorkerPool>(std::min(viewer::UsableCores(), kMaxCheckThreads))) {
  Header_.reserve(files::kHeaderSize);
}

TPreviewPackageCheck::~TPreviewPackageCheck() {
  // The jobs use the lock and the counters: they end before anything goes.
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this] { return Running_ == 0; });
}

void TPreviewPackageCheck::Feed(std::span<const uint8_t> bytes) {
  while (!bytes.empty() && !NotAPackage_) {
    if (!InData_) {
      // A header may be split over several calls. If 30 bytes are missing and 100 arrive, 30
      // complete the header and the other 70 are handled in the next rounds of the loop.
      const size_t take = std::min(files::kHeaderSize - Header_.size(), bytes.size());
      Header_.insert(Header_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
      bytes = bytes.subspan(take);
      if (Header_.size() == files::kHeaderSize)
        HeaderComplete();
      continue;
    }
    const size_t take = static_cast<size_t>(std::min<uint64_t>(DataLeft_, bytes.size()));
    if (KeepData_)
      Data_.insert(Data_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    DataLeft_ -= take;
    bytes = bytes.subspan(take);
    if (DataLeft_ == 0)
      RecordComplete();
  }
}

void TPreviewPackageCheck::HeaderComplete() {
  files::RecordHeader header;
  try {
    header =
        files::DecodeHeader(std::span<const uint8_t, files::kHeaderSize>(Header_.data(), files::kHeaderSize), Key_);
  } catch (const files::InvalidFileFormat&) {
    NotAPackage_ = true;
    return;
  }
  // From here on, a non-empty Header_ means a header was begun and not completed, which Finish
  // relies on.
  Header_.clear();
  const bool preview = strcasecmp(header.Section.c_str(), std::string(viewer::kPreviewSection).c_str()) == 0;
  const bool tooLarge = preview && static_cast<size_t>(header.DataLength) > kMaxPackedPreview;
  if (tooLarge && Records_ < FirstBadRecord_) {
    FirstBadRecord_ = Records_;
    FirstBadReason_ = "l'anteprima " + header.Key + " è troppo grande";
  }
  KeepData_ = preview && !tooLarge && Records_ < FirstBadRecord_;
  if (KeepData_)
    Data_.reserve(static_cast<size_t>(header.DataLength));
  DataLeft_ = static_cast<uint64_t>(header.DataLength);
  InData_ = true;
  // A record without data has to end here: if the file stopped after this header, Feed would not
  // run again and Finish would call the file incomplete.
  if (DataLeft_ == 0)
    RecordComplete();
}

void TPreviewPackageCheck::RecordComplete() {
  InData_ = false;
  if (KeepData_) {
    ++Previews_;
    // The exchange leaves Data_ empty for the next record. Records_ is still this record's own
    // place, counted from 0, because it is raised only afterwards.
    Submit(std::exchange(Data_, {}), Records_);
  }
  ++Records_;
}

void TPreviewPackageCheck::Submit(std::vector<uint8_t> packed, size_t record) {
  const size_t bytes = packed.size();
  {
    // One preview larger than the whole allowance goes alone.
    std::unique_lock lock(Lock_);
    // With 40 MiB in flight, a preview of 30 MiB waits, since 70 exceeds 64; it goes once 34 MiB
    // or less remain. The wait also slows the download down to the pace of the workers.
    Changed_.wait(lock, [&] { return BytesInFlight_ == 0 || BytesInFlight_ + bytes <= kBytesInFlight; });
    BytesInFlight_ += bytes;
    ++Running_;
  }
  Pool_->Submit([this, packed = std::move(packed), record, bytes]() mutable {
    std::string failure;
    try {
      files::Transform(packed.data(), packed.size(), Key_);
      files::CheckInflates(packed);
    } catch (const files::ZlibError&) {
      failure = "un'anteprima non si può decomprimere";
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // The memory is released before its bytes are taken off the count, so the count does not fall
    // while the buffer still exists.
    std::vector<uint8_t>().swap(packed);
    const std::lock_guard lock(Lock_);
    // Jobs may end in any order. If record 7 fails first and record 3 later, the verdict moves to
    // record 3.
    if (!failure.empty() && record < FirstBadRecord_) {
      FirstBadRecord_ = record;
      FirstBadReason_ = failure;
    }
    BytesInFlight_ -= bytes;
    --Running_;
    // Notified while the lock is held, so the destructor cannot wake and destroy the condition
    // variable before this call is done.
    Changed_.notify_all();
  });
}

std::optional<std::string> TPreviewPackageCheck::Finish() {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this] { return Running_ == 0; });
  // Tested first, because a header that could not be decoded is left in Header_ and would
  // otherwise be reported as an incomplete file.
  if (NotAPackage_)
    return Damaged("non è un pacchetto di anteprime");
  if (InData_ || !Header_.empty())
    return Damaged("il file è incompleto");
  if (FirstBadRecord_ != SIZE_MAX)
    return Damaged(FirstBadReason_);
  // An empty file also ends here: it leaves no header begun, no bad record and no preview.
  if (Previews_ == 0)
    return Damaged("non contiene anteprime");
  return std::nullopt;
}

// Failures to open or read the file become a message as well, so the caller has a single kind of
// result to handle.
std::optional<std::string> PreviewPackageError(const std::filesystem::path& file) {
  try {
    TPreviewPackageCheck check;
    FeedFile(file, check);
    return check.Finish();
  } catch (const std::exception& e) {
    return Damaged(e.what());
  }
}

} // namespace quorvi::customer
