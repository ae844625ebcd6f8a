// A process that dies in the middle of changing a keyed record file leaves the old or the
// new content on disk, never a mix or a loss, and its leftovers go at the next opening.
#include "core/files/DataFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quorvi::files;
using quorvi::test::TempDir;

namespace {

using Content = std::map<std::string, std::string>; // "SECTION/KEY" -> value

// Counts down the rewrite steps left to live: with 3, the third call of the hook reaches 0 and
// kills. It is set in the child after the fork, so the parent's copy stays 0.
int KillAtStep = 0;
// SIGKILL cannot be caught, so no destructor or handler gets to tidy up, as in a real crash.
void KillAtNthStep(std::string_view) {
  if (--KillAtStep == 0)
    ::raise(SIGKILL);
}

// Read-only, so nothing is cleaned up while we look.
Content Read(const std::filesystem::path& file) {
  TDataFile f(file, true);
  Content out;
  for (const RecordInfo& r : f.Records()) {
    const auto data = f.ReadData(r);
    // The map would silently hide a second record of the same name, so a failed emplace is
    // reported.
    EXPECT_TRUE(out.emplace(r.Section + "/" + r.Key, std::string(data.begin(), data.end())).second)
        << "duplicate " << r.Section << "/" << r.Key;
  }
  return out;
}

int TempFilesBeside(const std::filesystem::path& file) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    n += entry.path().filename().string().starts_with(file.filename().string() + ".tmp-");
  return n;
}

void Put(TDataFile& f, std::string_view s, std::string_view k, const std::string& value) {
  ASSERT_EQ(f.Write(s, k, value.data(), value.size()), static_cast<int>(value.size()));
}

// Runs change in a child process; true when the child was killed.
bool RunInChild(const std::function<void()>& change) {
  const pid_t child = ::fork();
  // The child works on its own copy of memory and leaves through _exit, which skips the exit
  // handlers and buffered output inherited from the test process.
  if (child == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

} // namespace

// Repeats the change with the kill one step later each time, until a run gets through alive; that
// last run is checked too.
TEST(DataFileCrash, KilledAtEveryStepOfAChangeLeavesTheOldOrTheNewFile) {
  const Content before{{"S/A", "alpha"}, {"S/B", std::string(70000, 'b')}, {"S/C", "charlie"}};
  struct Case {
    const char* Name;
    std::function<void(TDataFile&)> Change;
    Content After;
  };
  const std::vector<Case> cases{
      {"longer",
       [](TDataFile& f) { Put(f, "S", "A", "alpha-longer"); },
       {{"S/A", "alpha-longer"}, {"S/B", std::string(70000, 'b')}, {"S/C", "charlie"}}},
      {"shorter big",
       [](TDataFile& f) { Put(f, "S", "B", "b"); },
       {{"S/A", "alpha"}, {"S/B", "b"}, {"S/C", "charlie"}}},
      {"delete", [](TDataFile& f) { f.Delete("S", "C"); }, {{"S/A", "alpha"}, {"S/B", std::string(70000, 'b')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const auto file = dir / "package.qrv";
    bool sawOld = false, sawNew = false, sawLeftover = false;
    for (int step = 1;; ++step) {
      // An earlier step may have left the new content, so each run starts again from before.
      std::filesystem::remove(file);
      {
        TDataFile f(file);
        // Splits "S/A" into "S" and "A", which works for section names of one letter.
        for (const auto& [name, value] : before)
          Put(f, name.substr(0, 1), name.substr(2), value);
      }
      const bool killed = RunInChild([&] {
        KillAtStep = step;
        SetRewriteStepHook(KillAtNthStep);
        TDataFile f(file);
        c.Change(f);
      });
      // Looked at before the reopening below, because opening for writing removes the leftovers
      // that sawLeftover needs.
      const Content onDisk = Read(file);
      EXPECT_TRUE(onDisk == before || onDisk == c.After) << "step " << step;
      sawOld |= onDisk == before;
      sawNew |= onDisk == c.After;
      sawLeftover |= TempFilesBeside(file) > 0;
      { TDataFile reopened(file); }
      EXPECT_EQ(TempFilesBeside(file), 0) << "step " << step;
      EXPECT_EQ(Read(file), onDisk);
      if (!killed)
        break;
      ASSERT_LT(step, 10) << "the change never ends";
    }
    // Without all three, the kills would have missed one side of the replacement or the time when
    // the temporary exists.
    EXPECT_TRUE(sawOld && sawNew && sawLeftover);
  }
}

TEST(DataFileCrash, KilledAtRandomMomentsWhileRewritingKeepsEveryRecord) {
  TempDir dir;
  const auto file = dir / "package.qrv";
  // 4 MiB to copy make a rewrite long enough for a random kill to fall inside it.
  const std::string big(4 << 20, 'x');
  {
    TDataFile f(file);
    Put(f, "IMAGE", "00001", big);
    Put(f, "DATA", "00001", "d");
  }
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    if (child == 0) {
      TDataFile f(file);
      // Lengths alternate between 1 and 2 ("a", "bb", "c"), so from one write to the next the size
      // differs and the file is rewritten beside instead of in place. The loop ends by the
      // parent's SIGKILL.
      for (int i = 0;; ++i) {
        const std::string value(static_cast<size_t>(1 + i % 2), static_cast<char>('a' + i % 26));
        f.Write("DATA", "00001", value.data(), value.size());
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const Content onDisk = Read(file);
    ASSERT_EQ(onDisk.size(), 2u) << "round " << round;
    ASSERT_EQ(onDisk.at("IMAGE/00001"), big);
    const std::string& value = onDisk.at("DATA/00001");
    ASSERT_TRUE(value.size() == 1 || value.size() == 2) << value;
    { TDataFile reopened(file); }
    EXPECT_EQ(TempFilesBeside(file), 0);
  }
}

TEST(DataFileCrash, OpeningRemovesOnlyOurOwnUnlockedLeftovers) {
  TempDir dir;
  const auto file = dir / "quorvi.dat";
  // Near misses of a leftover's name: five and seven characters after the dash, a dot among six,
  // another file's name, no ending, another ending.
  const std::vector<std::string> others{"quorvi.dat.tmp-abc12", "quorvi.dat.tmp-abc1234", "quorvi.dat.tmp-ab.c12",
                                        "other.dat.tmp-abc123", "quorvi.dat.tmp",         "quorvi.dat.part"};
  for (const auto& name : others)
    std::ofstream(dir / name) << "keep";
  std::ofstream(dir / "quorvi.dat.tmp-Ab3xY9") << "stale";
  std::ofstream(dir / "quorvi.dat.tmp-live01") << "a writer still works on it";
  const int live = ::open((dir / "quorvi.dat.tmp-live01").c_str(), O_RDONLY);
  // flock belongs to the open file description, so this lock also holds against a second open
  // within the same process.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  { TDataFile opened(file); }
  EXPECT_FALSE(std::filesystem::exists(dir / "quorvi.dat.tmp-Ab3xY9"));
  EXPECT_TRUE(std::filesystem::exists(dir / "quorvi.dat.tmp-live01"));
  for (const auto& name : others)
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  ::close(live);
}
