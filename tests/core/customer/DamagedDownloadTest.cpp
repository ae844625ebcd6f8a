// A studio server that hands out error pages, files cut short, hostile sizes or more
// bytes than allowed: nothing it sends replaces a good file or is stored as a proof.
#include "core/customer/ProofOnDemand.h"
#include "core/customer/ServiceDownload.h"
#include "core/files/DataFile.h"
#include "core/viewer/ProviniManager.h"

#include "CustomerFixture.h"
#include "core/viewer/JpegFixture.h"

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kMiB = 1LL << 20;

// Starts each test with the identity opened and RITRATTI activated but not yet selected, so its
// packages are still to be downloaded. Tests change what the server sends through switches that
// last as long as their FailureSwitches object; the server's own files stay as they are and serve
// as the reference for a good download.
class DamagedDownloads : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ActivateAndOpen("SCUOLAVERDI");
    ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  }

  files::ServiceRecord& Service() { return Context.Services->front().second; }
  fs::path Preview() { return Context.ProofsFolder / Service().ThumbPackage; }
  fs::path Proofs() { return Context.ProofsFolder / Service().PhotoPackage; }
  fs::path ServerFile(const std::string& name) const { return Servers->Root() / "scuolaverdi" / "ritratti2026" / name; }

  // Switches that make the server send `bytes` for the service folder's file `name`;
  // more switches may be added to the returned object.
  nlohmann::json Serving(const std::string& name, const std::string& bytes) {
    // Each call writes a file with a new number, 1.bin, 2.bin and so on, so switches made earlier
    // keep their own bytes.
    const fs::path standIn = StandIns / (std::to_string(++StandInCount) + ".bin");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // server can be told to send them.
    std::ofstream(standIn, std::ios::binary) << bytes;
    nlohmann::json files;
    // The server is given the path relative to its root, with forward slashes on every platform,
    // as in "scuolaverdi/ritratti2026/00002.JPG".
    files[fs::relative(ServerFile(name), Servers->Root()).generic_string()] = standIn.string();
    return {{"ftp_serve_files", files}};
  }

  // Loads the package from disk again, which drops what the manager held in memory. The index is
  // looked up after sorting because Sort may move the proofs.
  void OpenProof(const std::string& numero) {
    Manager.LoadFromFile(Proofs());
    Manager.Sort();
    Manager.SetCurrentIndex(Manager.IndexOfNumero(numero));
    ASSERT_NE(Manager.Current(), nullptr);
  }

  // Reads the descriptor from the package itself, around the manager, so that a flag changed only
  // in memory is noticed.
  bool ImageOnDisk(const std::string& numero) {
    std::array<uint8_t, files::ProofDescriptor::Size> raw{};
    files::TDataFile(Proofs(), true).Read("DATA", numero, raw);
    return files::ProofDescriptor::FromBytes(raw).ImageOn != 0;
  }

  // Files a download left beside the packages.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(Context.ProofsFolder))
      if (entry.path().extension() == ".new" || entry.path().extension() == ".part")
        found.push_back(entry.path().filename().string());
    return found;
  }

  test::TempDir StandIns;
  int StandInCount = 0;
  viewer::TProviniManager Manager;
};

} // namespace

// A proof counts as fetched only if its bytes decode. After each bad answer the flag in memory,
// the flag on disk and the IMAGE record must all still say that there is no image.
TEST_F(DamagedDownloads, AProofThatDoesNotDecodeIsNotStoredAndStaysUnfetched) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  // The package checked on its way in arrives with its key index.
  const fs::path package = Context.ProofsFolder / (*Context.Services)[0].second.ThumbPackage;
  EXPECT_TRUE(files::TDataFile(package).AdoptKeyIndex(files::KeyIndexFile(package)));
  OpenProof("00002");
  const std::string real = test::ReadBytes(ServerFile("00002.JPG"));
  // The bytes are those of the real proof, but the header declares 60000 x 60000, which is 3.6
  // billion pixels, or about 10.8 GB at three bytes each. It must be refused for its declared
  // size, since the file itself is small.
  const auto huge = test::WithDeclaredSize(std::vector<uint8_t>(real.begin(), real.end()), 60000, 60000);
  const std::pair<const char*, std::string> served[] = {
      {"error page", "<html><body><h1>404 Not Found</h1></body></html>\n"},
      {"cut short", real.substr(0, real.size() / 2)},
      {"60000 x 60000", std::string(huge.begin(), huge.end())},
  };
  // One client serves all the attempts, so a refused proof must also leave it usable for the next
  // fetch.
  net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
  for (const auto& [name, bytes] : served) {
    // Lives for one pass of the loop, so the fetch after the loop gets the real file again.
    test::FailureSwitches serve(Serving("00002.JPG", bytes));
    const customer::Outcome fetched = customer::FetchCurrentProof(client, Context, Manager);
    EXPECT_FALSE(fetched) << name;
    EXPECT_NE(fetched.Error.find("Il provino 00002.JPG ricevuto dal server non è un'immagine valida"),
              std::string::npos)
        << name << ": " << fetched.Error;
    EXPECT_FALSE(Manager.Current()->ImageOn()) << name;
    EXPECT_FALSE(ImageOnDisk("00002")) << name;
    EXPECT_FALSE(files::TDataFile(Proofs(), true).Find("IMAGE", "00002")) << name;
  }

  // The server mended, the proof is fetched and stored whole.
  const customer::Outcome fetched = customer::FetchCurrentProof(client, Context, Manager);
  ASSERT_TRUE(fetched) << fetched.Error;
  EXPECT_TRUE(ImageOnDisk("00002"));
  EXPECT_EQ(Manager.ReadImage("00002"), std::vector<uint8_t>(real.begin(), real.end()));

  // A crash cut the stored image short: it counts as not fetched and comes again.
  fs::resize_file(Proofs(), fs::file_size(Proofs()) - 100);
  OpenProof("00002");
  // The order of these two checks matters: the flag on disk was still set after the cut, and it is
  // CurrentImageStored() that finds the damage and clears it.
  EXPECT_FALSE(Manager.CurrentImageStored());
  EXPECT_FALSE(ImageOnDisk("00002"));
  ASSERT_TRUE(customer::FetchCurrentProof(client, Context, Manager));
  // Opened again so that the answer comes from the package on disk and not from what the fetch
  // left in memory.
  OpenProof("00002");
  EXPECT_TRUE(Manager.CurrentImageStored());
}

// A new preview package must pass its check before it takes the final name. Covers a first
// download, with nothing to fall back on, and a repeated one, where the good package must survive
// byte for byte.
TEST_F(DamagedDownloads, ADamagedPreviewPackageNeverTakesThePlaceOfTheGoodOne) {
  const std::string real = test::ReadBytes(ServerFile("Preview.qrv"));
  {
    // First download: nothing is kept, the service stays not downloaded.
    test::FailureSwitches serve(Serving("Preview.qrv", "<html>500 Internal Server Error</html>"));
    const auto outcome = customer::SelectService(Context, 0);
    EXPECT_EQ(outcome.Result, customer::kServiceUnchanged);
    EXPECT_NE(outcome.Error.find("danneggiato"), std::string::npos) << outcome.Error;
    EXPECT_EQ(Service().PreviewDownloaded, 0);
    EXPECT_FALSE(fs::exists(Preview()));
    EXPECT_FALSE(fs::exists(Proofs()));
    EXPECT_TRUE(Leftovers().empty());
  }
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  ASSERT_EQ(test::ReadBytes(Preview()), real);

  // "Riscarica", of a service not open and of the open one: the old packages stay.
  for (const int open : {-1, 0}) {
    // No service is open at -1, and at 0 the service being downloaded again is the open one.
    Context.CurrentServiceIndex = open;
    // The last 1000 bytes are missing here, which is reported as "incompleto", while the error
    // page above was reported as "danneggiato".
    test::FailureSwitches serve(Serving("Preview.qrv", real.substr(0, real.size() - 1000)));
    bool dropped = false;
    const auto outcome = customer::RedownloadService(Context, 0, [&](const std::string&) { dropped = true; });
    EXPECT_EQ(outcome.Result, customer::kServiceUnchanged);
    EXPECT_NE(outcome.Error.find("incompleto"), std::string::npos) << outcome.Error;
    // The failure must come before the open service is touched: the callback was not called and no
    // replaced service is noted.
    EXPECT_FALSE(dropped);
    EXPECT_EQ(Context.ReplacedServiceIndex, -1);
    EXPECT_EQ(test::ReadBytes(Preview()), real);
    // Leftovers() goes by file extension alone, so the temporary preview name is checked by
    // itself.
    EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
    EXPECT_TRUE(Leftovers().empty());
  }
}

// The limit works at two points: on the size the server reports, before the transfer, and on the
// bytes counted during it, for a server that reports none. The two give different messages.
TEST_F(DamagedDownloads, APackageLargerThanTheLimitIsRefusedBeforeOrWhileItArrives) {
  Context.Settings.MaxPackageMegabytes = 1;
  // If the test package were not larger than 1 MB, the refusals below could not happen.
  ASSERT_GT(fs::file_size(ServerFile("Preview.qrv")), static_cast<uintmax_t>(kMiB));
  int64_t progressCalls = 0;
  customer::TransferHooks hooks;
  hooks.OnProgress = [&](int, const std::string&) { ++progressCalls; };

  auto outcome = customer::SelectService(Context, 0, hooks);
  EXPECT_EQ(outcome.Result, customer::kServiceUnchanged);
  EXPECT_NE(outcome.Error.find("oltre il limite di 1 MB"), std::string::npos) << outcome.Error;
  EXPECT_EQ(progressCalls, 1); // the reset to 0 only: nothing was transferred

  {
    // A server that does not tell the size: cut off once past the limit.
    test::FailureSwitches noSize(nlohmann::json{{"ftp_refuse_size", true}});
    outcome = customer::SelectService(Context, 0, hooks);
  }
  EXPECT_EQ(outcome.Result, customer::kServiceUnchanged);
  EXPECT_NE(outcome.Error.find("supera il limite di 1 MB: il download è stato interrotto"), std::string::npos)
      << outcome.Error;
  EXPECT_EQ(Service().PreviewDownloaded, 0);
  EXPECT_FALSE(fs::exists(Preview()));
  // The interrupted transfer had already received data, so its partial file must be gone too.
  EXPECT_TRUE(Leftovers().empty());
}

// The same two points as for packages, now with the proof limit and a client that is kept through
// both refusals.
TEST_F(DamagedDownloads, AProofLargerThanTheLimitIsRefusedBeforeOrWhileItArrives) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  OpenProof("00003");
  Context.Settings.MaxProofMegabytes = 1;
  net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
  int64_t received = 0;
  const net::FtpStatusHook progress = [&](net::FtpStatus reason, const std::string& value) {
    // Each ReadCount carries the bytes of one block as text, not a running total, so they are
    // added up.
    if (reason == net::FtpStatus::ReadCount)
      received += std::stoll(value);
  };
  // The content does not matter here: 8 MB against a limit of 1 MB is refused for its size before
  // any decoding.
  auto switches = Serving("00003.JPG", std::string(8 * kMiB, '\xFF'));
  {
    test::FailureSwitches serve(switches);
    const auto fetched = customer::FetchCurrentProof(client, Context, Manager, progress);
    EXPECT_NE(fetched.Error.find("Il provino 00003.JPG sul server è di 8 MB, oltre il limite di 1 MB"),
              std::string::npos)
        << fetched.Error;
    EXPECT_EQ(received, 0);
  }
  // The same file as before, but the server no longer answers the question about its size, so only
  // the count while receiving can stop it.
  switches["ftp_refuse_size"] = true;
  {
    test::FailureSwitches serve(switches);
    const auto fetched = customer::FetchCurrentProof(client, Context, Manager, progress);
    EXPECT_NE(fetched.Error.find("supera il limite di 1 MB: il download è stato interrotto"), std::string::npos)
        << fetched.Error;
    // More than 1 MB shows that the transfer really began, and less than 2 MB that it ended long
    // before the 8 MB were through.
    EXPECT_GT(received, kMiB);
    EXPECT_LT(received, 2 * kMiB); // stopped within a block of the limit
  }
  EXPECT_FALSE(ImageOnDisk("00003"));
  EXPECT_FALSE(files::TDataFile(Proofs(), true).Find("IMAGE", "00003"));
  // Within the limit again, the same client fetches it.
  EXPECT_TRUE(customer::FetchCurrentProof(client, Context, Manager));
}
