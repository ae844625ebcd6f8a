/*
 * Signs a setup file with the studio's tool and verifies it the way the updater does. SetUp makes
 * a key pair, writes a setup file and signs it, which puts the signature beside the file. The
 * tests then check the files written, the public key in the form the tool prints for the settings,
 * and the refusal of wrong keys, missing files, damaged signatures and a changed setup.
 */
#include "core/net/UpdateSignature.h"
#include "studio/Commands.h"
#include "studio/SignCommand.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

class SignatureTest : public ::testing::Test {
protected:
  void SetUp() override {
    PublicPem = studio::GenerateSigningKey(Keys.Path());
    // 200005 bytes in all, and only the last five differ from the filling.
    WriteText(Setup, std::string(200000, 'S') + "setup");
    studio::SignSetup(Keys / studio::kPrivateKeyFileName, Setup);
  }

  // The folders must stay above the two paths: members are initialised in the order of
  // declaration, and the paths are built from Files.
  test::TempDir Keys, Files;
  fs::path Setup = Files / "quorvi.deb";
  fs::path Signature = Files / "quorvi.deb.sig";
  std::string PublicPem;
};

} // namespace

TEST_F(SignatureTest, KeyPairAndSignatureAsTheStudioToolWritesThem) {
  struct stat st {};
  ASSERT_EQ(::stat((Keys / studio::kPrivateKeyFileName).c_str(), &st), 0);
  // The mask drops the file type and keeps the permissions: the private key can be read and
  // written by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadText(Keys / studio::kPublicKeyFileName), PublicPem);
  EXPECT_EQ(fs::file_size(Signature), net::kSignatureSize);
  EXPECT_TRUE(net::VerifySetupSignature(Setup, Signature, PublicPem));
  // An existing private key is never replaced.
  EXPECT_ANY_THROW(studio::GenerateSigningKey(Keys.Path()));
}

TEST_F(SignatureTest, TheSettingsLineTheToolPrintsVerifies) {
  test::TempDir other;
  std::ostringstream out, err;
  ASSERT_EQ(studio::RunStudioCommand({"quorvi-studio", "sign", "--generate-key", other.Path().string()}, out, err), 0)
      << err.str();
  const std::string text = out.str();
  const size_t at = text.find("setup_public_key = ");
  ASSERT_NE(at, std::string::npos);
  // "setup_public_key = " has 19 characters, so the value starts at + 19 and runs up to the end of
  // the line.
  const std::string line = text.substr(at + 19, text.find('\n', at) - at - 19);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Signs the same setup again with the other key. This replaces the signature made in SetUp,
  // which is why PublicPem no longer fits below.
  ASSERT_EQ(
      studio::RunStudioCommand(
          {"quorvi-studio", "sign", "--key", (other / studio::kPrivateKeyFileName).string(), Setup.string()}, out, err),
      0)
      << err.str();
  EXPECT_TRUE(net::VerifySetupSignature(Setup, Signature, line));
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Signature, PublicPem));
}

TEST_F(SignatureTest, AnythingButTheSignedFileAndItsKeyIsRefused) {
  test::TempDir otherKeys;
  const std::string otherPem = studio::GenerateSigningKey(otherKeys.Path());
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Signature, otherPem));
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Signature, ""));
  EXPECT_FALSE(
      net::VerifySetupSignature(Setup, Signature, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"));
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Files / "missing.sig", PublicPem));
  EXPECT_FALSE(net::VerifySetupSignature(Files / "missing.exe", Signature, PublicPem));

  const std::string signature = ReadText(Signature);
  // A shortened signature and one with an extra byte must both fail: the length has to match
  // exactly.
  WriteText(Signature, signature.substr(0, 63));
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Signature, PublicPem));
  WriteText(Signature, signature + "x");
  EXPECT_FALSE(net::VerifySetupSignature(Setup, Signature, PublicPem));
  // The good signature goes back first, so the next refusal can only come from the changed setup.
  WriteText(Signature, signature);

  // Same length and one letter changed at the very end, so neither the size nor the start of the
  // file gives it away.
  WriteText(Setup, std::string(200000, 'S') + "setuP");
  const auto check = net::VerifySetupSignature(Setup, Signature, PublicPem);
  EXPECT_FALSE(check);
  EXPECT_NE(check.Error.find("firma"), std::string::npos);
}
