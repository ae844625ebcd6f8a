// What a studio's real tree holds besides plain files: symbolic links, names in the
// Windows code page.
#include "core/net/FtpClient.h"
#include "core/net/UpdateProgress.h"

#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

using namespace quorvi;
using quorvi::test::LocalStudio;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

class FtpNames : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Tree = new TempDir;
    const fs::path area = *Tree / "studio" / "quorvi";
    fs::create_directories(area);
    std::ofstream(area / "00001.JPG", std::ios::binary) << std::string(100000, 'x');
    fs::create_symlink("00001.JPG", area / "00002.JPG");
    Studio = new LocalStudio(*Tree / "studio", "names-secret");
  }
  static void TearDownTestSuite() {
    delete Studio;
    delete Tree;
  }

  static std::unique_ptr<net::TServizioFTP> LoggedIn() {
    net::FtpOptions options;
    options.ConnectTimeoutSeconds = 5;
    options.StallTimeoutSeconds = 5;
    auto ftp = std::make_unique<net::TServizioFTP>(options);
    net::FtpEndpoint endpoint;
    endpoint.Host = "127.0.0.1";
    endpoint.Port = std::to_string(Studio->FtpPort);
    endpoint.User = "quorvi";
    endpoint.Password = "names-secret";
    ftp->SetEndpoint(endpoint);
    EXPECT_TRUE(ftp->Login()) << ftp->LastError();
    return ftp;
  }

  static inline TempDir* Tree = nullptr;
  static inline LocalStudio* Studio = nullptr;
};

TEST_F(FtpNames, ALinkedProofReportsItsRealSizeWhenItArrives) {
  auto ftp = LoggedIn();
  const auto listed = ftp->List("quorvi");
  ASSERT_TRUE(listed) << ftp->LastError();
  std::map<std::string, int64_t> sizes;
  for (const auto& item : *listed)
    sizes[item.Name] = item.Size;
  EXPECT_EQ(sizes["00001.JPG"], 100000);
  EXPECT_EQ(sizes["00002.JPG"], 9) << "a listing gives the link's own length";

  std::string connected = "none";
  std::vector<int> permille;
  net::DownloadProgress progress([&](int value, const std::string&) { permille.push_back(value); });
  progress.SetSize(sizes["00002.JPG"]);
  const auto hook = progress.Hook();
  ftp->SetStatusHook([&](net::FtpStatus reason, const std::string& value) {
    if (reason == net::FtpStatus::Connected)
      connected = value;
    hook(reason, value);
  });
  const auto data = ftp->Retrieve("quorvi/00002.JPG");
  ASSERT_TRUE(data) << ftp->LastError();
  EXPECT_EQ(data->size(), 100000u);
  EXPECT_EQ(connected, "100000");
  ASSERT_FALSE(permille.empty());
  EXPECT_EQ(permille.back(), 1000);
  EXPECT_LT(permille.front(), 1000) << "the bar grows with the real size, not the link's";
}

} // namespace
