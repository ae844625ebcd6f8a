// Publishing an update package: what the descriptor offers, and what is refused before
// anything is written.
#include "studio/Release.h"
#include "core/files/Settings.h"
#include "core/net/UpdateSignature.h"
#include "studio/Commands.h"
#include "studio/Descriptor.h"
#include "studio/SignCommand.h"

#include "support/DebianPackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

TEST(Release, TheOfferedVersionIsTheUpstreamPartOfTheDebianVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.9.0.2", "0.9.0.2"},
      {"0.9.0.2+studiolumen", "0.9.0.2"},
      {"1:0.9.0.2+lumen-3", "0.9.0.2"},
      {"0.9.0.2~rc1", "0.9.0.2"},
  };
  for (const auto& [debian, offered] : cases)
    EXPECT_EQ(studio::ProgramVersionOf(debian), offered) << debian;
}

// Each test gets its own three folders: Tree is the studio folder being published to, Keys holds
// the signing key and Work the packages to release.
class ReleaseCommand : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(Tree / "quorvi");
    studio::PublishDescriptor("0.9.0.1", {3, 4, 5, 6, 7}, Tree / "quorvi");
    PublicKey = studio::GenerateSigningKey(Keys.Path());
  }

  // Returns the exit code. Errors is emptied on each call, so a test that releases several
  // packages sees only the text of the last one.
  int Release(const fs::path& package) {
    std::ostringstream out;
    Errors.str("");
    return studio::RunStudioCommand({"quorvi-studio", "release", package.string(), "--key",
                                     (Keys / studio::kPrivateKeyFileName).string(), "--studio", Tree.Path().string()},
                                    out, Errors);
  }

  // The published name is fixed, whatever the package was called.
  fs::path Published() const { return Tree / "quorvi" / "quorvi.deb"; }

  test::TempDir Tree, Keys, Work;
  std::string PublicKey;
  std::ostringstream Errors;
};

TEST_F(ReleaseCommand, PublishesTheSignedPackageAndOffersItsVersionKeepingTheLists) {
  // The package name and the version suffix differ from what is offered; the numbers 3 to 7 from
  // SetUp must survive the new version.
  const fs::path package = test::MakeDebianPackage(Work.Path(), "quorvi-studio-lumen", "0.9.0.2+studiolumen");
  ASSERT_EQ(Release(package), 0) << Errors.str();
  const fs::path descriptor = Tree / "quorvi" / "quorvi.upd";
  EXPECT_EQ(files::ReadDescriptorRecord(descriptor, 0).VersionText, "0.9.0.2");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(files::ReadDescriptorRecord(descriptor, i).Number, i + 2);
  // Verifies the published copy, with the signature file that lies beside it.
  const auto check = net::VerifySetupSignature(Published(), Published().string() + net::kSignatureSuffix, PublicKey);
  EXPECT_TRUE(check) << check.Error;
}

TEST_F(ReleaseCommand, RefusesWhatClientsWouldNotTakeAndWritesNothing) {
  std::ofstream(Work / "not-a-package.deb") << "plain text";
  const fs::path same = test::MakeDebianPackage(Work.Path(), "quorvi", "0.9.0.9");
  // Clients compare versions as text: 0.9.0.10 sorts before 0.9.0.9.
  studio::PublishDescriptor("0.9.0.9", {3, 4, 5, 6, 7}, Tree / "quorvi");
  const fs::path textuallyOlder = test::MakeDebianPackage(Work.Path(), "quorvi", "0.9.0.10");
  // Its version is newer than the published one, so the package name alone must cause the refusal.
  const fs::path tool = test::MakeDebianPackage(Work.Path(), "quorvi-studio", "0.9.1.0");
  const std::pair<fs::path, const char*> cases[] = {
      {Work / "not-a-package.deb", "is not a Debian package"},
      {Work / "missing.deb", "cannot read the package"},
      {same, "is not newer than the published 0.9.0.9"},
      {textuallyOlder, "is not newer than the published 0.9.0.9"},
      {tool, "the studio's own tool"},
  };
  for (const auto& [package, reason] : cases) {
    EXPECT_EQ(Release(package), 1) << package;
    EXPECT_NE(Errors.str().find(reason), std::string::npos) << Errors.str();
    EXPECT_NE(Errors.str().find("nothing was written"), std::string::npos) << Errors.str();
    EXPECT_FALSE(fs::exists(Published())) << package;
  }
  EXPECT_EQ(files::ReadDescriptorRecord(Tree / "quorvi" / "quorvi.upd", 0).VersionText, "0.9.0.9");
}

} // namespace
