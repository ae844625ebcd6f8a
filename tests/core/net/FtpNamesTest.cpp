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

// The tree and the server are built once for the whole suite, so the tests here only read from
// them; a test that changed the tree would change what the others see.
class FtpNames : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Tree = new TempDir;
    const fs::path area = *Tree / "studio" / "quorvi";
    fs::create_directories(area);
    std::ofstream(area / "00001.JPG", std::ios::binary) << std::string(100000, 'x');
    // The relative target has 9 characters, and that is the size a listing shows for the link,
    // while the file behind it has 100000 bytes. The test of the linked proof needs both numbers.
    fs::create_symlink("00001.JPG", area / "00002.JPG");
    // A tree copied from Windows: the names on disk are Windows-1252 bytes.
    fs::create_directories(area / "id_citt\xe0");
    std::ofstream(area / "id_citt\xe0" / "caff\xe8.JPG", std::ios::binary) << "espresso";
    Studio = new LocalStudio(*Tree / "studio", "names-secret");
  }
  // The server goes first, because it serves the folder that belongs to Tree.
  static void TearDownTestSuite() {
    delete Studio;
    delete Tree;
  }

  // A failed login is only recorded, since a fatal assertion cannot be used in a function that
  // returns a value; the client comes back either way.
  static std::unique_ptr<net::TServizioFTP> LoggedIn(bool windows1252 = false) {
    net::FtpOptions options;
    options.Windows1252Names = windows1252;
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

// The progress starts from the listed 9 bytes and must take over the 100000 announced when the
// transfer connects. If it kept the 9, the first block received would already fill the bar.
TEST_F(FtpNames, ALinkedProofReportsItsRealSizeWhenItArrives) {
  auto ftp = LoggedIn();
  const auto listed = ftp->List("quorvi");
  ASSERT_TRUE(listed) << ftp->LastError();
  std::map<std::string, int64_t> sizes;
  for (const auto& item : *listed)
    sizes[item.Name] = item.Size;
  EXPECT_EQ(sizes["00001.JPG"], 100000);
  EXPECT_EQ(sizes["00002.JPG"], 9) << "a listing gives the link's own length";
  EXPECT_EQ(sizes.count("id_città"), 1u) << "a name that is not UTF-8 is read as Windows-1252";

  std::string connected = "none";
  std::vector<int> permille;
  net::DownloadProgress progress([&](int value, const std::string&) { permille.push_back(value); });
  progress.SetSize(sizes["00002.JPG"]);
  const auto hook = progress.Hook();
  // The client is given one hook here, so this one notes the size for the test and then passes
  // every event on to the progress.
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

TEST_F(FtpNames, AWindows1252ServerIsAskedAndReadInItsCodePage) {
  auto ftp = LoggedIn(true);
  ASSERT_TRUE(ftp->ChangeWorkingDir("quorvi/id_città")) << ftp->LastError();
  const auto listed = ftp->List();
  ASSERT_TRUE(listed) << ftp->LastError();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().Name, "caffè.JPG");
  // 8 is the byte count of "espresso", which also shows that the size query sends the name in the
  // server's code page.
  EXPECT_EQ(ftp->FileSize("caffè.JPG"), 8);
  const auto data = ftp->Retrieve("caffè.JPG");
  ASSERT_TRUE(data) << ftp->LastError();
  EXPECT_EQ(std::string(data->begin(), data->end()), "espresso");

  // The same tree asked in UTF-8 does not know the name.
  auto utf8 = LoggedIn(false);
  // In UTF-8 the last letter goes out as the bytes C3 A0, while the folder on disk ends in the
  // single byte E0, so the two do not match.
  EXPECT_FALSE(utf8->ChangeWorkingDir("quorvi/id_città"));
}

// One bad sequence turns the whole name over to Windows-1252, byte by byte: in the last case E2
// and 82 become two characters of their own instead of being dropped.
TEST(FtpListedNames, UndecodableUtf8IsReadAsWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"caff\xc3\xa8.JPG", "caffè.JPG"},      // UTF-8 stays
      {"caff\xe8.JPG", "caffè.JPG"},          // a lone Windows-1252 byte
      {"\xc0\xaf.JPG", "À¯.JPG"},             // an overlong slash is not UTF-8
      {"\xed\xa0\x80.JPG", "í\xc2\xa0€.JPG"}, // nor is a surrogate
      {"x\xe2\x82", "xâ‚"},                   // cut short
  };
  for (const auto& [raw, expected] : cases)
    EXPECT_EQ(net::ListedNameToUtf8(raw, false), expected) << raw;
  // With the flag set, even valid UTF-8 is not recognised: C3 and A8 come out as two characters.
  EXPECT_EQ(net::ListedNameToUtf8("caff\xc3\xa8", true), "caffÃ¨") << "a Windows-1252 server's bytes are taken as such";
}

} // namespace
