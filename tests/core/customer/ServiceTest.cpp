/*
 * Takes one service from activation to single proof images against the local servers. Selecting it
 * downloads the preview package and builds the proof package from the server's folder listing;
 * downloading again puts temporary packages in their place, at once or after a restart if the
 * service is open. Proof images are fetched one by one with a separate FTP client. Later tests
 * select the service first, as the packages must exist before they can be replaced or read.
 */
#include "core/customer/ProofOnDemand.h"
#include "core/customer/ServiceDownload.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/net/FtpTransfer.h"

#include "CustomerFixture.h"

#include <algorithm>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// The school's portrait service, activated and downloaded as "Seleziona" does it.
class ServiceTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    // The identity comes first: the service is activated for whichever identity is active and
    // lands in its services file.
    ActivateAndOpen("SCUOLAVERDI");
    ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
  }

  // Reads the live list on each call, so the tests see changes made by the calls they check. The
  // list must not be empty.
  const files::ServiceRecord& Service() const { return Context.Services->front().second; }
  fs::path Preview() const { return Context.ProofsFolder / Service().ThumbPackage; }
  fs::path Proofs() const { return Context.ProofsFolder / Service().PhotoPackage; }
  fs::path ServerFolder() const { return Servers->Root() / "scuolaverdi" / "ritratti2026"; }

  // Counted on the server's own folder, so the expected number follows the test data. The preview
  // package has another extension and is left out.
  size_t ServerProofCount() const {
    return static_cast<size_t>(std::count_if(fs::directory_iterator(ServerFolder()), fs::directory_iterator(),
                                             [](const auto& e) { return e.path().extension() == ".JPG"; }));
  }
};

} // namespace

TEST_F(ServiceTest, ActivationAddsTheRecordOnceAndUnknownCodesNothing) {
  ASSERT_EQ(Context.Services->size(), 1u);
  EXPECT_EQ(Service().Number, "10001");
  EXPECT_EQ(files::LoadServices(Context.ServicesFile).size(), 1u);
  // The code in lower case adds no second record beside RITRATTI.
  EXPECT_FALSE(customer::ActivateService(Context, "ritratti"));
  EXPECT_FALSE(customer::ActivateService(Context, "NOSUCH01"));
  const auto malformed = customer::ActivateService(Context, "../x.qrs");
  EXPECT_FALSE(malformed);
  // A malformed code is refused with a message for the user.
  EXPECT_FALSE(malformed.Error.empty());
  EXPECT_EQ(Context.Services->size(), 1u);
  // The activation files do not stay behind in the data folder, whether the code was known or not.
  EXPECT_FALSE(fs::exists(Data / "RITRATTI.qrs"));
  EXPECT_FALSE(fs::exists(Data / "NOSUCH01.qrs"));
}

TEST_F(ServiceTest, FirstSelectionDownloadsThePreviewAndBuildsTheProofPackage) {
  std::string lastStatus;
  customer::TransferHooks hooks;
  hooks.OnProgress = [&](int, const std::string& status) { lastStatus = status; };
  EXPECT_EQ(customer::SelectService(Context, 0, hooks).Result, customer::kServiceChosen);

  EXPECT_EQ(test::ReadBytes(Preview()), test::ReadBytes(ServerFolder() / "Preview.qrv"));
  EXPECT_EQ(lastStatus.rfind("Stato: ", 0), 0u);
  EXPECT_EQ(Service().PreviewDownloaded, 1);
  // The flag has to reach the services file too, or the next start would not know about the
  // download.
  EXPECT_EQ(files::ReadService(Context.ServicesFile, "RITRATTI")->PreviewDownloaded, 1);

  files::TDataFile package(Proofs(), true);
  const auto numbers = package.ListKeys("DATA");
  ASSERT_EQ(numbers.size(), ServerProofCount()); // Preview.qrv and any folder skipped
  ASSERT_GT(numbers.size(), 0u);
  std::array<uint8_t, files::ProofDescriptor::Size> raw{};
  // Read returns the number of bytes, so equality shows that the record has the full descriptor
  // size.
  ASSERT_EQ(package.Read("DATA", numbers.front(), raw), static_cast<int>(raw.size()));
  const auto proof = files::ProofDescriptor::FromBytes(raw);
  EXPECT_EQ(proof.Root, "ritratti2026");
  EXPECT_EQ(proof.Nome, proof.Numero + ".JPG");
  // The size was taken from the listing, as no proof image has been downloaded at this point.
  EXPECT_EQ(proof.Size64, static_cast<int64_t>(fs::file_size(ServerFolder() / proof.Nome)));
  EXPECT_EQ(proof.ImageOn, 0);

  // Chosen again: nothing is downloaded, and the open service reads as unchanged.
  fs::remove(Preview());
  // The preview file was removed just before, so any new download would bring it back. The
  // downloaded flag alone decides.
  EXPECT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  EXPECT_FALSE(fs::exists(Preview()));
  int current = 0;
  // The last argument is read and updated: with 0 already current the service is unchanged, while
  // from -1 it is chosen and current becomes 0.
  EXPECT_EQ(customer::SelectServizioResult(1, 0, current), customer::kServiceUnchanged);
  current = -1;
  EXPECT_EQ(customer::SelectServizioResult(1, 0, current), customer::kServiceChosen);
  EXPECT_EQ(current, 0);
}

TEST_F(ServiceTest, DownloadingAgainReplacesThePackagesAndDropsTheFavourites) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  // A marker image: packages built from a listing hold no IMAGE records, so its presence later
  // tells the old package from the new one. The length 6 leaves out the closing zero of the
  // literal.
  files::TDataFile(Proofs()).Write("IMAGE", "00001", "stored", 6);
  std::vector<std::string> dropped;
  const auto dropFavourites = [&](const std::string& number) { dropped.push_back(number); };

  // Not the open service: swapped in at once.
  EXPECT_EQ(customer::RedownloadService(Context, 0, dropFavourites).Result, customer::kServiceReplaced);
  EXPECT_EQ(dropped, std::vector<std::string>{"10001"});
  // Still -1, since nothing is left to finish at a restart.
  EXPECT_EQ(Context.ReplacedServiceIndex, -1);
  EXPECT_FALSE(files::TDataFile(Proofs(), true).Find("IMAGE", "00001"));
  EXPECT_EQ(files::TDataFile(Proofs(), true).ListKeys("DATA").size(), ServerProofCount());
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kProofsTempName));

  // The open service: the temporary packages wait for the restart.
  files::TDataFile(Proofs()).Write("IMAGE", "00001", "stored", 6);
  // Marks the service as open by its index alone, which is what RedownloadService goes by.
  Context.CurrentServiceIndex = 0;
  EXPECT_EQ(customer::RedownloadService(Context, 0, dropFavourites).Result, customer::kServiceRestart);
  EXPECT_EQ(Context.ReplacedServiceIndex, 0);
  // The marker is still there, so the open package has not been touched.
  EXPECT_TRUE(files::TDataFile(Proofs(), true).Find("IMAGE", "00001"));
  EXPECT_TRUE(fs::exists(Context.ProofsFolder / customer::kProofsTempName));
  // Does the restart's part: the temporary packages replace the old ones and the index goes back
  // to -1.
  customer::FinishReplacedService(Context);
  EXPECT_EQ(Context.ReplacedServiceIndex, -1);
  EXPECT_FALSE(files::TDataFile(Proofs(), true).Find("IMAGE", "00001"));
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
  EXPECT_TRUE(fs::exists(Preview()));
}

TEST_F(ServiceTest, AFailedDownloadKeepsTheOldPackages) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  files::TDataFile(Proofs()).Write("IMAGE", "00001", "stored", 6);
  const std::string preview = test::ReadBytes(Preview());
  {
    // The switches live only for this block, and the checks after it look at local files.
    test::FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
    bool dropped = false;
    EXPECT_EQ(customer::RedownloadService(Context, 0, [&](const std::string&) { dropped = true; }).Result,
              customer::kServiceUnchanged);
    // Favourites must outlive a failed download, because the old packages they refer to are still
    // in use.
    EXPECT_FALSE(dropped);
  }
  EXPECT_EQ(Context.ReplacedServiceIndex, -1);
  EXPECT_EQ(test::ReadBytes(Preview()), preview);
  EXPECT_TRUE(files::TDataFile(Proofs(), true).Find("IMAGE", "00001"));
  EXPECT_FALSE(fs::exists(Context.ProofsFolder / customer::kPreviewTempName));
}

TEST_F(ServiceTest, PackageNamesThatLeaveTheProofsFolderAreRefused) {
  auto& service = Context.Services->front().second;
  service.ThumbPackage = "../quorvi.dat";
  const auto outcome = customer::SelectService(Context, 0);
  EXPECT_EQ(outcome.Result, customer::kServiceUnchanged);
  // The message quotes the refused name, so the user can tell the studio which one it is.
  EXPECT_NE(outcome.Error.find("../quorvi.dat"), std::string::npos);
  // The main data file still gives its code, so no download was written over it.
  EXPECT_EQ(files::ReadCode(Context.MainDataFile), "SCUOLAVERDI");
  // Downloading again has to refuse the name as well, being a second way to the same files.
  EXPECT_FALSE(customer::RedownloadService(Context, 0, {}).Error.empty());
}

TEST_F(ServiceTest, AProofImageIsFetchedOnDemandAndADeadLoginGivesUp) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  files::TDataFile package(Proofs(), true);
  std::array<uint8_t, files::ProofDescriptor::Size> raw{};
  ASSERT_GT(package.Read("DATA", "00002", raw), 0);
  const auto proof = files::ProofDescriptor::FromBytes(raw);

  net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
  // The client is new and nobody has logged it in, so the fetch has to do that itself.
  const auto fetched = customer::FetchProofImage(client, Context, proof);
  ASSERT_TRUE(fetched.Stream) << fetched.Error;
  // The image arrives deflated, in the form the package stores, and matches the server's file only
  // once inflated.
  const auto jpeg = files::Inflate(*fetched.Stream);
  EXPECT_EQ(std::string(jpeg.begin(), jpeg.end()), test::ReadBytes(ServerFolder() / "00002.JPG"));

  // With its session still open the client could fetch without a login, and the refusal below
  // would never be met.
  client.Logout();
  test::FailureSwitches refuse(nlohmann::json{{"refuse_logins", "clienti"}});
  const auto refused = customer::FetchProofImage(client, Context, proof);
  EXPECT_FALSE(refused.Stream);
  EXPECT_TRUE(refused.Error.empty()); // a dead server is not the proof's fault
}

// Only the studio can mend settings that use plain FTP with a server that takes only TLS.
TEST_F(ServiceTest, AServerThatTakesOnlyTlsIsNamedByTheDownloadAndTheProofFetch) {
  ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  files::TDataFile package(Proofs(), true);
  std::array<uint8_t, files::ProofDescriptor::Size> raw{};
  ASSERT_GT(package.Read("DATA", "00002", raw), 0);
  const auto proof = files::ProofDescriptor::FromBytes(raw);

  // Switched on only now, because the selection above needs a server that still accepts plain FTP.
  test::FailureSwitches cleartextRefused(nlohmann::json{{"ftp_require_tls", true}});
  EXPECT_EQ(customer::RedownloadService(Context, 0, {}).Error, net::kServerRequiresTls);
  net::TServizioFTP client(net::FtpOptionsFrom(Context.Settings));
  // Unlike a refused login, which leaves the error empty, this one is reported, since trying again
  // cannot help.
  EXPECT_EQ(customer::FetchProofImage(client, Context, proof).Error, net::kServerRequiresTls);
}
