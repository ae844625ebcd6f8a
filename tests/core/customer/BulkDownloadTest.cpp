// The whole-service download against the local studio server: what is stored is left
// alone, a stopped run is taken up where it stopped, one login serves the run, a dead
// server and a full disk end it with a reason, and the fetch on demand and the run never
// fetch the same proof at once.
#include "core/customer/BulkDownload.h"
#include "core/customer/DownloadLimits.h"
#include "core/customer/ProofOnDemand.h"
#include "core/files/Zlib.h"
#include "core/viewer/ProofClaims.h"
#include "core/viewer/ProviniManager.h"

#include "CustomerFixture.h"

#include <future>
#include <mutex>
#include <set>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr auto kRunTimeout = std::chrono::seconds(120);

// Opens one service of 24 proofs on the test server and gives each test a way to start runs and to
// look at what the package on disk really holds.
class BulkDownloadTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    // A fatal failure inside a helper only leaves that helper; this wrapper makes SetUp stop too.
    ASSERT_NO_FATAL_FAILURE(OpenSchoolPortraits());
    Numeri = ListNumeri();
    ASSERT_EQ(Numeri.size(), 24u);
  }
  // Runs even after a failed ASSERT, so switches set by a test are cleared in that case too.
  void TearDown() override { Servers->ResetSwitches(); }

  fs::path Proofs() const { return Context.ProofsFolder / Context.Services->front().second.PhotoPackage; }
  fs::path ServerFile(const std::string& numero) const {
    return Servers->Root() / "scuolaverdi" / "ritratti2026" / (numero + ".JPG");
  }

  std::vector<std::string> ListNumeri() const {
    viewer::TProviniManager manager;
    manager.LoadFromFile(Proofs());
    manager.Sort();
    std::vector<std::string> numeri;
    for (int i = 0; i < manager.Count(); ++i)
      numeri.push_back(manager.Item(i)->Numero());
    return numeri;
  }

  std::set<std::string> StoredOnDisk() const {
    std::set<std::string> stored;
    for (const auto& numero : Numeri)
      if (viewer::ImageStoredOnDisk(Proofs(), numero))
        stored.insert(numero);
    return stored;
  }

  // A run of its own, the proofs it stored listed; `onStored` sees each one on the
  // worker thread.
  struct Run {
    std::unique_ptr<customer::TBulkDownload> Download;
    std::promise<customer::BulkResult> Done;
    // Guards Stored and Retries, which the hooks fill on the worker thread. The tests read them
    // without it, but only after Wait has returned.
    std::mutex Lock;
    std::vector<std::string> Stored;
    std::vector<int> Retries;

    // May be called once per run, since a promise hands out its future a single time. Stop follows
    // only when the result is in hand, so it cannot turn a finished run into a stopped one.
    customer::BulkResult Wait() {
      auto finished = Done.get_future();
      EXPECT_EQ(finished.wait_for(kRunTimeout), std::future_status::ready);
      auto result = finished.get();
      Download->Stop(true);
      return result;
    }
  };

  std::unique_ptr<Run> Start(customer::BulkOptions options = {},
                             std::function<void(customer::TBulkDownload&, int stored)> onStored = {}) {
    auto run = std::make_unique<Run>();
    customer::BulkHooks hooks;
    // The hooks keep this plain pointer. It stays good when the unique_ptr is moved out, but the
    // Run has to outlive its worker.
    Run* r = run.get();
    hooks.OnStored = [r, onStored](const std::string& numero) {
      size_t count;
      {
        // The count is taken under the lock and the lock is let go before onStored, which may
        // block for long, as in the test of the single login.
        const std::lock_guard lock(r->Lock);
        r->Stored.push_back(numero);
        count = r->Stored.size();
      }
      if (onStored)
        onStored(*r->Download, static_cast<int>(count));
    };
    hooks.OnRetry = [r](int attempt, int) {
      const std::lock_guard lock(r->Lock);
      r->Retries.push_back(attempt);
    };
    hooks.OnFinished = [r](const customer::BulkResult& result) { r->Done.set_value(result); };
    // Download has to be set before Start, because OnStored dereferences it on the worker thread.
    run->Download = std::make_unique<customer::TBulkDownload>(Context, Proofs(), hooks, std::move(options));
    run->Download->Start();
    return run;
  }

  std::vector<std::string> Numeri;
};

} // namespace

TEST_F(BulkDownloadTest, StoredProofsAreSkippedAndAStoppedRunResumesWithTheRestOnly) {
  // Two proofs the customer opened before.
  viewer::TProviniManager opened;
  opened.LoadFromFile(Proofs());
  opened.Sort();
  net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
  for (const char* numero : {"00003", "00010"}) {
    opened.SetCurrentIndex(opened.IndexOfNumero(numero));
    ASSERT_TRUE(customer::FetchCurrentProof(client, Context, opened)) << numero;
  }

  // The stop is asked for from the worker's own callback at the fifth proof, so the number stored
  // is exact: 2 opened before and 5 from the run make 7.
  auto first = Start({}, [](customer::TBulkDownload& download, int stored) {
    if (stored == 5)
      download.RequestStop(true);
  });
  const customer::BulkResult stopped = first->Wait();
  EXPECT_EQ(stopped.End, customer::BulkEnd::Stopped);
  EXPECT_EQ(first->Stored.size(), 5u);
  EXPECT_EQ(stopped.Stored, 7);
  EXPECT_EQ(stopped.Total, 24);
  EXPECT_TRUE(customer::BulkPending(Proofs())) << "taken up at the next opening";
  EXPECT_EQ(StoredOnDisk().size(), 7u);
  // A crash cut the last image written short: it counts as not stored.
  fs::resize_file(Proofs(), fs::file_size(Proofs()) - 100);
  const std::set<std::string> before = StoredOnDisk();
  // Images lie in the package in the order they were stored, so cutting 100 bytes off the end
  // spoils only the last one: 7 become 6.
  EXPECT_EQ(before.size(), 6u);
  EXPECT_FALSE(before.count(first->Stored.back()));
  EXPECT_TRUE(before.count("00003") && before.count("00010"));

  // As after a restart: a new run, on the package as the first one left it.
  auto second = Start();
  const customer::BulkResult done = second->Wait();
  EXPECT_EQ(done.End, customer::BulkEnd::Complete);
  EXPECT_EQ(done.Stored, 24);
  EXPECT_EQ(done.Failed, 0);
  // 24 less the 6 still whole: the cut proof is fetched again with the 17 never stored.
  EXPECT_EQ(second->Stored.size(), 18u);
  for (const auto& numero : second->Stored)
    EXPECT_FALSE(before.count(numero)) << numero << " fetched twice";
  EXPECT_EQ(StoredOnDisk().size(), 24u);
  EXPECT_FALSE(customer::BulkPending(Proofs()));
  viewer::TProviniManager check;
  check.LoadFromFile(Proofs());
  for (const auto& numero : {"00001", "00024"}) {
    const auto jpeg = check.ReadImage(numero);
    ASSERT_TRUE(jpeg) << numero;
    EXPECT_EQ(std::string(jpeg->begin(), jpeg->end()), test::ReadBytes(ServerFile(numero)));
  }

  // Nothing left: a run ends at once, without a transfer.
  auto third = Start();
  // Stored counts the proofs in the package, not those of this run, so it is 24 with nothing
  // fetched.
  EXPECT_EQ(third->Wait().Stored, 24);
  EXPECT_TRUE(third->Stored.empty());
}

TEST_F(BulkDownloadTest, OneLoginServesTheWholeRun) {
  std::promise<void> firstStored;
  std::promise<void> resume;
  auto resumed = resume.get_future().share();
  auto run = Start({}, [&](customer::TBulkDownload& download, int stored) {
    if (stored != 1)
      return;
    // Holds the worker inside its callback after the first proof, already logged in, until the
    // test has made the server refuse logins. Without the wait the run could finish before the
    // switch is on and prove nothing.
    download.SetPaused(true);
    firstStored.set_value();
    resumed.wait();
  });
  ASSERT_EQ(firstStored.get_future().wait_for(kRunTimeout), std::future_status::ready);
  {
    // A second login would be refused from now on.
    test::FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
    run->Download->SetPaused(false);
    resume.set_value();
    const customer::BulkResult kept = run->Wait();
    EXPECT_EQ(kept.End, customer::BulkEnd::Complete) << kept.Detail;
    EXPECT_EQ(kept.Stored, 24) << "every proof came through the first login";
    EXPECT_TRUE(run->Retries.empty());
  }
}

// The server drops the session at the first file: one login more, and nothing lost.
TEST_F(BulkDownloadTest, ADroppedSessionIsLoggedInAgainAndItsProofFetched) {
  // RETR is the FTP command that fetches a file. The server closes the session on it once, so the
  // proof being asked for must be requested again.
  test::FailureSwitches drop(
      nlohmann::json{{"ftp_close_control_on", nlohmann::json::array({"RETR"})}, {"ftp_close_control_times", 1}});
  auto again = Start();
  const customer::BulkResult done = again->Wait();
  EXPECT_EQ(done.End, customer::BulkEnd::Complete) << done.Detail;
  EXPECT_EQ(done.Stored, 24);
  EXPECT_EQ(done.Failed, 0);
}

TEST_F(BulkDownloadTest, ADeadServerEndsTheRunAfterBoundedRetriesAndKeepsItPending) {
  test::FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
  customer::BulkOptions options;
  // Two tries and a first delay of 20 ms keep the test short; the tries are numbered from 1.
  options.RetryAttempts = 2;
  options.FirstRetryDelay = std::chrono::milliseconds(20);
  auto run = Start(options);
  const customer::BulkResult lost = run->Wait();
  EXPECT_EQ(lost.End, customer::BulkEnd::ServerLost);
  EXPECT_EQ(run->Retries, (std::vector<int>{1, 2}));
  EXPECT_EQ(lost.Stored, 0);
  EXPECT_TRUE(customer::BulkPending(Proofs()));
  EXPECT_TRUE(StoredOnDisk().empty());
}

TEST_F(BulkDownloadTest, AnEmptiedPackageIsAFailureNotAFinishedRun) {
  // An empty list also has nothing left to fetch, so it must not pass for a complete run.
  fs::resize_file(Proofs(), 0);
  const customer::BulkResult empty = Start()->Wait();
  EXPECT_EQ(empty.End, customer::BulkEnd::Failed);
  EXPECT_NE(empty.Detail.find("nessun provino nel pacchetto"), std::string::npos) << empty.Detail;
}

TEST_F(BulkDownloadTest, TheRunStopsBeforeTheFreeSpaceRuleIsBroken) {
  customer::BulkOptions options;
  std::atomic<int> asked = 0;
  // Room for three proofs, then only the reserve left.
  options.FreeSpace = [&asked]() -> std::uintmax_t {
    // The first three questions are answered with 2^40 bytes, later ones with exactly the reserve.
    // One question per proof gives 3 stored, and 00004 is the one refused.
    return ++asked <= 3 ? std::uintmax_t{1} << 40 : static_cast<std::uintmax_t>(customer::kFreeSpaceReserve);
  };
  auto run = Start(std::move(options));
  const customer::BulkResult full = run->Wait();
  EXPECT_EQ(full.End, customer::BulkEnd::DiskFull);
  EXPECT_EQ(full.Stored, 3);
  EXPECT_EQ(StoredOnDisk().size(), 3u);
  EXPECT_NE(full.Detail.find("Spazio su disco insufficiente per scaricare il provino 00004.JPG"), std::string::npos)
      << full.Detail;
  EXPECT_TRUE(customer::BulkPending(Proofs()));
}

TEST_F(BulkDownloadTest, AProofTheFetchOnDemandHoldsIsLeftForTheEnd) {
  // Taken before the start, so the run finds 00001 held at its first proof, goes on with the other
  // 23 and comes back to it.
  auto held = viewer::ProofClaim::TryTake(Proofs(), "00001");
  ASSERT_TRUE(held);
  std::promise<void> allButOne;
  auto run = Start({}, [&](customer::TBulkDownload&, int stored) {
    // Reached once, as the count only grows; a second set_value would throw.
    if (stored == 23)
      allButOne.set_value();
  });
  ASSERT_EQ(allButOne.get_future().wait_for(kRunTimeout), std::future_status::ready);
  EXPECT_FALSE(viewer::ImageStoredOnDisk(Proofs(), "00001"));
  EXPECT_TRUE(run->Download->Running()) << "it waits for the proof held";
  held.reset();
  const customer::BulkResult done = run->Wait();
  EXPECT_EQ(done.Stored, 24);
  EXPECT_EQ(run->Stored.back(), "00001");
}

TEST_F(BulkDownloadTest, TheFetchOnDemandWaitsForTheRunsProofAndTakesItAsStored) {
  viewer::TProviniManager shown; // the single view's list, from before the run stored it
  shown.LoadFromFile(Proofs());
  shown.Sort();
  shown.SetCurrentIndex(shown.IndexOfNumero("00002"));
  auto runs = viewer::ProofClaim::TryTake(Proofs(), "00002");
  ASSERT_TRUE(runs);
  int asked = 0;
  // While the view waits, the run stores the proof and lets it go.
  const auto giveUp = [&] {
    // Plays the run on this same thread: it works through its own manager, so shown knows nothing
    // of the new image until it looks at the disk. The claim is dropped after the image is stored,
    // never before, or the waiting view would fetch it itself.
    if (++asked == 1) {
      viewer::TProviniManager worker;
      worker.LoadFromFile(Proofs());
      worker.Sort();
      worker.SetCurrentIndex(worker.IndexOfNumero("00002"));
      net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
      const auto fetched = customer::FetchProofImage(client, Context, worker.Current()->Descriptor());
      EXPECT_TRUE(fetched.Stream && worker.StoreImage(*fetched.Stream));
      runs.reset();
    }
    return false;
  };
  net::TServizioFTP viewClient(net::FtpOptionsFrom(Context.Settings));
  const customer::Outcome outcome = customer::FetchCurrentProof(viewClient, Context, shown, {}, {}, giveUp);
  EXPECT_TRUE(outcome) << outcome.Error;
  EXPECT_TRUE(shown.Current()->ImageOn());
  EXPECT_TRUE(shown.CurrentImageStored());
  EXPECT_FALSE(viewClient.IsLoggedIn()) << "the view never fetched it itself";

  // Given up while the run holds it: nothing fetched, nothing to tell.
  shown.SetCurrentIndex(shown.IndexOfNumero("00003"));
  auto held = viewer::ProofClaim::TryTake(Proofs(), "00003");
  // A false outcome with an empty Error is how giving up differs from a failure that has to be
  // told.
  const customer::Outcome given = customer::FetchCurrentProof(viewClient, Context, shown, {}, {}, [] { return true; });
  EXPECT_FALSE(given);
  EXPECT_TRUE(given.Error.empty());
  EXPECT_FALSE(viewClient.IsLoggedIn());
}
