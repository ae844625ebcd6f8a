#pragma once
// The full images of every proof of a service, fetched in the background while the
// customer keeps browsing: one login for the whole run, the proofs already stored left
// alone, a lost connection tried again a bounded number of times, and a stop before the
// disk is full. A run that did not finish (the program ended, the service or identity
// changed, the server was lost) leaves a mark beside the package, so that the next
// opening of the service takes it up again; what is still to fetch is what the package
// does not hold yet.
//
// Threading: the object is made, driven and destroyed on one thread; the run works on a
// thread of its own and calls the hooks there. It reads only its own copy of the
// context. A proof the fetch on demand is fetching at the same time (ProofClaim) is
// left for later.
#include "core/app/AppContext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quorvi::customer {

enum class BulkEnd {
  Complete,   // every proof was tried; the failed ones are counted
  Stopped,    // asked to stop
  ServerLost, // the server could not be reached, after the retries
  DiskFull,   // the free space would not hold the next proof, or the disk refused it
  Failed,     // the package could not be read
};

struct BulkResult {
  BulkEnd End = BulkEnd::Complete;
  int Stored = 0; // proofs stored, including the ones stored before the run
  int Total = 0;
  int Failed = 0;     // proofs the server sent damaged, too large, or not at all
  std::string Detail; // for the user: the last refusal or failure, or empty
};

struct BulkOptions {
  int RetryAttempts = 5;                           // after a lost connection, before the run gives up
  std::chrono::milliseconds FirstRetryDelay{2000}; // doubled at each attempt
  // The bytes free for the package; by default its folder's.
  std::function<std::uintmax_t()> FreeSpace;
};

struct BulkHooks {
  std::function<void(int stored, int total)> OnProgress;
  std::function<void(const std::string& numero)> OnStored;
  // Before waiting to try a lost connection again.
  std::function<void(int attempt, int attempts)> OnRetry;
  // Last, once the run is over.
  std::function<void(const BulkResult& result)> OnFinished;
};

// Whether a run of this package did not finish.
bool BulkPending(const std::filesystem::path& package);
// Forgets a run that did not finish (the package is being replaced).
void ForgetBulkRun(const std::filesystem::path& package);

class TBulkDownload {
public:
  TBulkDownload(app::AppContext context, std::filesystem::path package, BulkHooks hooks, BulkOptions options = {});
  // Stop(true).
  ~TBulkDownload();
  TBulkDownload(const TBulkDownload&) = delete;
  TBulkDownload& operator=(const TBulkDownload&) = delete;

  const std::filesystem::path& Package() const { return Package_; }
  // Marks the run as not finished and starts it; once per object.
  void Start();
  // Between proofs; the proof being fetched is finished first.
  void SetPaused(bool paused);
  bool Paused() const { return Paused_; }
  // Asks the run to end soon, without waiting. `resume`: the next opening of the service
  // takes it up again, else it is forgotten.
  void RequestStop(bool resume);
  // RequestStop, then waits until the run is over.
  void Stop(bool resume);
  // From Start until the run's result is known (OnFinished then still runs).
  bool Running() const { return Started_ && !Finished_; }

private:
  void Run();
  BulkResult Work();
  // False when asked to stop meanwhile.
  bool WaitWhilePaused();
  bool SleepUnlessStopped(std::chrono::milliseconds delay);

  app::AppContext Context_;
  std::filesystem::path Package_;
  BulkHooks Hooks_;
  BulkOptions Options_;
  std::atomic<bool> Started_ = false, Finished_ = false, Paused_ = false, StopAsked_ = false, Resume_ = true;
  std::mutex Lock_;
  std::condition_variable Wake_;
  std::thread Thread_;
};

} // namespace quorvi::customer
