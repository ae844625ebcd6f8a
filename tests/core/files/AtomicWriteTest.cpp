/*
 * Checks that replacing a file gives either the whole new content or the old one as it was, with
 * no temporary left in the folder. WriteFileAtomically does it in one call; AtomicFile hands out a
 * temporary path for the caller to fill, then Commit puts that file in the target's place, while
 * Discard or destruction without Commit removes it. Failures are provoked by a file size limit, a
 * missing folder and a directory standing at the target.
 */
#include "core/files/AtomicWrite.h"

#include "core/files/FileBytes.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace quorvi::files;

namespace {

class AtomicWriteTest : public ::testing::Test {
protected:
  void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  // A file that cannot be read gives "<missing>", which keeps it apart from an empty one.
  std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value_or("<missing>"); }
  // Lists the whole folder, so that a forgotten temporary shows up as an extra name.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  quorvi::test::TempDir dir;
  const fs::path target = dir / "LISTA.csv";
};

// Files may grow to this many bytes: a write past it fails as on a full disk (and binds
// root too, where a read-only folder would not).
class FileSizeLimit {
public:
  // By default SIGXFSZ ends the process; once it is ignored, the write fails with EFBIG instead.
  // Just the soft limit is lowered, because an unprivileged process could not raise the hard one
  // again.
  explicit FileSizeLimit(rlim_t bytes) : Signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &Saved_);
    rlimit limited = Saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the signal handling comes back, so no write in between can be
    // killed by the signal.
    setrlimit(RLIMIT_FSIZE, &Saved_);
    std::signal(SIGXFSZ, Signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit Saved_{};
  void (*Signal_)(int);
};

} // namespace

TEST_F(AtomicWriteTest, WritesANewFileAndReplacesAnOldOneWhole) {
  ASSERT_TRUE(WriteFileAtomically(target, "prima\r\n"));
  EXPECT_EQ(Bytes(target), "prima\r\n");
  ASSERT_TRUE(WriteFileAtomically(target, "x"));
  EXPECT_EQ(Bytes(target), "x") << "a shorter content leaves nothing of the longer one";
  ASSERT_TRUE(WriteFileAtomically(target, ""));
  EXPECT_EQ(Bytes(target), "");
  EXPECT_EQ(Names(), std::set<std::string>{"LISTA.csv"});
}

TEST_F(AtomicWriteTest, AFailedWriteKeepsTheOldFileLeavesNoTemporaryAndSaysWhy) {
  Put(target, "vecchio");
  std::string error;
  {
    // The 10000 bytes cross the limit of 4096, so the failure comes while the temporary is
    // written; the scope ends before the checks.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteFileAtomically(target, std::string(10000, 'n'), &error));
  }
  EXPECT_EQ(Bytes(target), "vecchio");
  EXPECT_EQ(Names(), std::set<std::string>{"LISTA.csv"});
  EXPECT_NE(error.find("LISTA.csv.part"), std::string::npos) << error;
  EXPECT_NE(error.find(std::generic_category().message(EFBIG)), std::string::npos) << error;

  EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "X.csv", "x", &error));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_NE(error.find(std::generic_category().message(ENOENT)), std::string::npos) << error;
}

TEST_F(AtomicWriteTest, AStreamedReplacementTakesEffectOnlyAtCommit) {
  Put(target, "vecchio");
  // Lies at the default temporary name, the target plus ".part", which the constructor clears.
  Put(dir / "LISTA.csv.part", "rimasto da un crash");
  {
    AtomicFile replacement(target);
    EXPECT_FALSE(fs::exists(replacement.TempPath())) << "a crash's leftover is not part of the new file";
    Put(replacement.TempPath(), "nuovo");
    EXPECT_EQ(Bytes(target), "vecchio");
  } // ends without Commit
  EXPECT_EQ(Bytes(target), "vecchio");
  EXPECT_EQ(Names(), std::set<std::string>{"LISTA.csv"});

  AtomicFile replacement(target, Durability::Cached, ".new");
  EXPECT_EQ(replacement.TempPath(), dir / "LISTA.csv.new");
  Put(replacement.TempPath(), "nuovo");
  ASSERT_TRUE(replacement.Commit());
  EXPECT_TRUE(replacement.Committed());
  EXPECT_EQ(Bytes(target), "nuovo");
  EXPECT_EQ(Names(), std::set<std::string>{"LISTA.csv"});
}

TEST_F(AtomicWriteTest, ARefusedRenameRemovesTheTemporaryAndKeepsTheTarget) {
  // A file cannot be renamed over a directory, so Commit fails although the temporary was filled.
  fs::create_directories(target / "dentro");
  AtomicFile replacement(target);
  Put(replacement.TempPath(), "nuovo");
  EXPECT_FALSE(replacement.Commit());
  EXPECT_FALSE(replacement.Committed());
  EXPECT_TRUE(fs::is_directory(target / "dentro"));
  EXPECT_FALSE(fs::exists(replacement.TempPath()));
  EXPECT_TRUE(replacement.Failure());
  EXPECT_NE(replacement.Error().find("LISTA.csv"), std::string::npos) << replacement.Error();
}

TEST_F(AtomicWriteTest, APreparedFileBecomesTheTargetOrIsRemoved) {
  Put(target, "vecchio");
  const fs::path downloaded = dir / "SCUOLA.dat";
  Put(downloaded, "scaricato");
  {
    AtomicFile replacement(target, downloaded);
    EXPECT_EQ(Bytes(downloaded), "scaricato") << "a prepared file is taken as it is";
    replacement.Discard();
    EXPECT_FALSE(fs::exists(downloaded));
  }
  Put(downloaded, "scaricato");
  AtomicFile replacement(target, downloaded);
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(Bytes(target), "scaricato");
  EXPECT_EQ(Names(), std::set<std::string>{"LISTA.csv"});
}
