/*
 * Fetches over FTP, on a thread of its own, the proofs of a package that are not yet on disk.
 * Start leaves a mark file beside the package and starts Run; Run calls Work, drops or keeps the
 * mark by how Work ended, and reports through OnFinished. Work takes proofs from a queue one at a
 * time and uses ProofClaim to keep clear of the fetch on demand. Pause and stop reach it through
 * flags set under Lock_ and the Wake_ condition. The hooks are called on the worker thread.
 */
#include "core/customer/BulkDownload.h"

#include "core/customer/DownloadLimits.h"
#include "core/customer/ProofOnDemand.h"
#include "core/files/AtomicWrite.h"
#include "core/net/FtpClient.h"
#include "core/net/FtpTransfer.h"
#include "core/viewer/ProofClaims.h"
#include "core/viewer/ProviniManager.h"

#include <deque>
#include <stdexcept>
#include <system_error>

namespace quorvi::customer {
namespace {

// While the fetch on demand holds every proof still to fetch.
constexpr auto kClaimedPause = std::chrono::milliseconds(50);

std::filesystem::path MarkFile(const std::filesystem::path& package) {
  return std::filesystem::path(package) += ".scarica";
}

std::uintmax_t FolderSpace(const std::filesystem::path& package) {
  std::error_code ec;
  const auto space = std::filesystem::space(package.parent_path(), ec);
  // Unknown space counts as unlimited, so a failed query does not end the run; a full disk then
  // shows when the image is stored.
  return ec ? UINTMAX_MAX : space.available;
}

} // namespace

bool BulkPending(const std::filesystem::path& package) {
  std::error_code ec;
  return std::filesystem::exists(MarkFile(package), ec);
}

void ForgetBulkRun(const std::filesystem::path& package) {
  std::error_code ec;
  std::filesystem::remove(MarkFile(package), ec);
}

TBulkDownload::TBulkDownload(app::AppContext context, std::filesystem::path package, BulkHooks hooks,
                             BulkOptions options)
    : Context_(std::move(context)), Package_(std::move(package)), Hooks_(std::move(hooks)),
      Options_(std::move(options)) {
  if (!Options_.FreeSpace)
    Options_.FreeSpace = [folder = Package_] { return FolderSpace(folder); };
}

// The thread uses this object, so it must be joined before the members go. The mark is kept for a
// later run unless an earlier stop asked otherwise.
TBulkDownload::~TBulkDownload() {
  Stop(true);
}

void TBulkDownload::Start() {
  if (Started_)
    return;
  // Without the mark the run is only not taken up again after a restart.
  files::WriteFileAtomically(MarkFile(Package_), {});
  Started_ = true;
  Thread_ = std::thread([this] { Run(); });
}

void TBulkDownload::SetPaused(bool paused) {
  {
    const std::lock_guard lock(Lock_);
    Paused_ = paused;
  }
  Wake_.notify_all();
}

void TBulkDownload::RequestStop(bool resume) {
  {
    const std::lock_guard lock(Lock_);
    // The first request decides: after RequestStop(false) the destructor's Stop(true) does not
    // keep the mark. Resume_ is written before StopAsked_, so a worker that sees the stop also
    // sees its choice.
    if (!StopAsked_)
      Resume_ = resume;
    StopAsked_ = true;
  }
  Wake_.notify_all();
}

// Must not be called from a hook: hooks run on the worker, which would wait for itself.
// RequestStop does not wait.
void TBulkDownload::Stop(bool resume) {
  RequestStop(resume);
  if (Thread_.joinable())
    Thread_.join();
}

bool TBulkDownload::WaitWhilePaused() {
  std::unique_lock lock(Lock_);
  Wake_.wait(lock, [this] { return !Paused_ || StopAsked_; });
  return !StopAsked_;
}

bool TBulkDownload::SleepUnlessStopped(std::chrono::milliseconds delay) {
  std::unique_lock lock(Lock_);
  return !Wake_.wait_for(lock, delay, [this] { return StopAsked_.load(); });
}

void TBulkDownload::Run() {
  BulkResult result;
  try {
    result = Work();
  } catch (const std::exception& e) {
    result.End = BulkEnd::Failed;
    result.Detail = "Il pacchetto dei provini non si può leggere (" + std::string(e.what()) +
                    ").\n\nSe il problema si ripete, riscaricare il servizio.";
  }
  // After a full disk, a lost server or a failure the mark stays, and BulkPending finds the
  // unfinished run.
  if (result.End == BulkEnd::Complete || (result.End == BulkEnd::Stopped && !Resume_))
    ForgetBulkRun(Package_);
  Finished_ = true;
  if (Hooks_.OnFinished)
    Hooks_.OnFinished(result);
}

BulkResult TBulkDownload::Work() {
  BulkResult result;
  viewer::TProviniManager manager;
  manager.LoadFromFile(Package_);
  // Sorted before any index is taken: the queue holds positions in this order.
  manager.Sort();
  result.Total = manager.Count();
  // A package emptied by a crash or by hand lists nothing: that is no finished download.
  if (result.Total == 0)
    throw std::runtime_error("nessun provino nel pacchetto");
  std::deque<int> pending;
  for (int i = 0; i < manager.Count() && !StopAsked_; ++i) {
    if (viewer::ImageStoredOnDisk(Package_, manager.Item(i)->Numero()))
      ++result.Stored;
    else
      pending.push_back(i);
  }
  const auto progress = [&] {
    if (Hooks_.OnProgress)
      Hooks_.OnProgress(result.Stored, result.Total);
  };
  progress();

  net::TServizioFTP client(net::FtpOptionsFrom(Context_.Settings));
  client.SetCancelCheck([this] { return StopAsked_.load(); });
  int attempt = 0;
  int retried = -1; // the proof given its one more try
  size_t claimedInARow = 0;
  while (!pending.empty()) {
    if (!WaitWhilePaused())
      break;
    const int index = pending.front();
    pending.pop_front();
    viewer::TInfoProvino& proof = *manager.Item(index);
    const std::string numero = proof.Numero();
    auto claim = viewer::ProofClaim::TryTake(Package_, numero);
    if (!claim) {
      pending.push_back(index);
      // With three proofs queued, all claimed, the third refusal in a row brings the count to 3
      // and pauses; without the pause the loop would spin.
      if (++claimedInARow >= pending.size() && !SleepUnlessStopped(kClaimedPause))
        break;
      continue;
    }
    claimedInARow = 0;
    // The fetch on demand may have stored it since the run began.
    if (viewer::ImageStoredOnDisk(Package_, numero)) {
      ++result.Stored;
      progress();
      continue;
    }
    if (auto refusal = RefuseDownload("il provino " + proof.Nome(), proof.Size(), 0, Options_.FreeSpace())) {
      result.End = BulkEnd::DiskFull;
      result.Detail = *refusal;
      return result;
    }
    const ProofFetch fetched = FetchProofImage(client, Context_, proof.Descriptor());
    // Checked before the result is read: a cancelled fetch must not count as a failure.
    if (StopAsked_)
      break;
    if (fetched.Stream) {
      attempt = 0;
      // StoreImage is given no index: the current index says which proof the image belongs to.
      manager.SetCurrentIndex(index);
      if (!manager.StoreImage(*fetched.Stream)) {
        result.End = BulkEnd::DiskFull;
        result.Detail = "Il provino " + proof.Nome() +
                        " non si può salvare: il disco non accetta altri dati.\n\nLiberare spazio e riprovare.";
        return result;
      }
      ++result.Stored;
      if (Hooks_.OnStored)
        Hooks_.OnStored(numero);
      progress();
      continue;
    }
    if (client.ServerRequiresTls()) {
      result.End = BulkEnd::ServerLost;
      result.Detail = net::kServerRequiresTls;
      return result;
    }
    if (!fetched.Error.empty()) {
      ++result.Failed;
      result.Detail = fetched.Error;
      continue;
    }
    // NoOp logs in again when the session was lost: then the proof gets one more try at
    // once; a server that answers and still fails it has only this proof wrong, and it
    // stays for a later run.
    if (!StopAsked_ && client.IsLoggedIn() && client.NoOp()) {
      attempt = 0;
      if (retried != index) {
        retried = index;
        pending.push_front(index);
        continue;
      }
      ++result.Failed;
      result.Detail = "Il provino " + proof.Nome() + " non si può leggere dal server.";
      continue;
    }
    if (StopAsked_)
      break;
    // Counts failures in a row while the server does not answer. With RetryAttempts 3 the waits
    // are 1, 2 and 4 times FirstRetryDelay, and the fourth failure ends the run.
    if (++attempt > Options_.RetryAttempts) {
      result.End = BulkEnd::ServerLost;
      result.Detail = client.LastError();
      return result;
    }
    pending.push_front(index);
    if (Hooks_.OnRetry)
      Hooks_.OnRetry(attempt, Options_.RetryAttempts);
    if (!SleepUnlessStopped(Options_.FirstRetryDelay * (1 << (attempt - 1))))
      break;
  }
  // Also covers a stop during the first scan, when the queue may be empty and the loop never runs.
  if (StopAsked_)
    result.End = BulkEnd::Stopped;
  return result;
}

} // namespace quorvi::customer
