// The program's run from a data folder: what it keeps there is for the user alone.
#include "ui/main/ProgramEntry.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "ui/app/MsgBox.h"
#include "ui/customer/RichiestaCode.h"
#include "ui/services/SelectServizio.h"

#include "support/TempDir.h"
#include "ui/WindowWatcher.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// Reads the entry with lstat, so a symbolic link is judged by itself and not by its target. The
// mask 07777 keeps the setuid, setgid and sticky bits as well, so a comparison with 0700 also
// fails when one of those is set. If lstat fails, the expectation reports the path and the zeroed
// struct gives 0.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

QString Folder(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// Folders 0700 and files without any access for the group or others, below `folder`.
void ExpectPrivateBelow(const fs::path& folder) {
  // The iterator yields what lies below the folder but not the folder itself, so a test that cares
  // about its mode checks it separately.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().string());
    // Folders must match 0700 exactly, while files may keep any owner bits: 0600 & 077 is 0 and
    // passes, 0644 & 077 is 044 and fails.
    if (entry.is_directory())
      EXPECT_EQ(Mode(entry.path()), 0700u);
    else
      EXPECT_EQ(Mode(entry.path()) & 077u, 0u);
  }
}

// The configuration folders of this machine stay out of the way: each test names its own.
class ProgramEntry : public ::testing::Test {
protected:
  // Both variables must be set before RunProgram is called. Nothing exists under Config yet, so a
  // test starts without studio settings unless it calls InstallStudioSettings.
  void SetUp() override {
    ::setenv("XDG_CONFIG_DIRS", (Config / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Config / "user").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_DIRS");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // The studio's settings as a system package installs them.
  void InstallStudioSettings() {
    fs::create_directories(Config / "system" / "quorvi");
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the program can read it.
    std::ofstream(Config / "system" / "quorvi" / "studio.ini") << "[server]\nhost = 127.0.0.1\nport = 1\n";
  }
  test::TempDir Config;
};

TEST_F(ProgramEntry, WithoutTheStudiosSettingsTheStartEndsWithAMessageThatSaysWhere) {
  test::TempDir data;
  test::WindowWatcher watcher;
  // Runs only if the code window does appear; pressing Annulla then lets RunProgram come back with
  // a recorded failure.
  test::WhenShown<ui::TForm_RichiestaCode>(watcher, [](ui::TForm_RichiestaCode& form) {
    ADD_FAILURE() << "no window without settings";
    QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton);
  });
  // Must be set up before RunProgram, because the message is answered while that call is still
  // running.
  watcher.AnswerMessages({ui::mrOk});
  EXPECT_EQ(ui::RunProgram(Folder(data.Path())), 1);
  ASSERT_EQ(watcher.Messages.size(), 1u);
  const std::string text = watcher.Messages.front().toStdString();
  EXPECT_NE(text.find("Manca il file delle impostazioni dello studio"), std::string::npos) << text;
  EXPECT_NE(text.find((Config / "system" / "quorvi").string()), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(data / "quorvi.dat"));
}

TEST_F(ProgramEntry, ANewDataFolderIsTheUsersAlone) {
  InstallStudioSettings();
  test::TempDir parent;
  // Neither of the two levels exists yet, so the run has to create both, and the mode of each is
  // checked below.
  const fs::path data = parent / "nuova" / "dati";
  test::WindowWatcher watcher;
  test::WhenShown<ui::TForm_RichiestaCode>(
      watcher, [](ui::TForm_RichiestaCode& form) { QTest::mouseClick(form.AnnullaButton(), Qt::LeftButton); });
  // Giving up the code window ends the run with 1, but the folders are already there by then.
  EXPECT_EQ(ui::RunProgram(Folder(data)), 1);
  EXPECT_EQ(Mode(data), 0700u);
  EXPECT_EQ(Mode(data.parent_path()), 0700u);
  EXPECT_TRUE(fs::is_directory(data / "qvIdentita"));
  ExpectPrivateBelow(data);
}

TEST_F(ProgramEntry, AnOlderDataFolderIsTightenedAndWhatTheRunCreatesIsPrivate) {
  InstallStudioSettings();
  test::TempDir data;
  const fs::path main = data / "quorvi.dat";
  files::WriteCode(main, "SCUOLAVERDI");
  files::IdentityRecord identity;
  identity.Code = "SCUOLAVERDI";
  identity.Title = "Scuola";
  files::WriteIdentity(main, identity);
  files::Config config;
  config.Host = "127.0.0.1";
  config.Port = "1"; // nobody listens: the window's login fails at once
  files::WriteConfig(main, config);
  files::SetLastUpdate(main, files::Now());
  fs::create_directories(data / "qvIdentita");
  // Access is widened only after the files and the subfolder are written, so the run starts from
  // exactly these modes.
  fs::permissions(data.Path(), fs::perms(0755));
  fs::permissions(data / "qvIdentita", fs::perms(0755));
  fs::permissions(main, fs::perms(0644));

  test::WindowWatcher watcher;
  // The compulsory service choice of the first activation; the program ends there.
  test::WhenShown<ui::TForm_SelectServizio>(watcher, [](ui::TForm_SelectServizio&) { QCoreApplication::exit(0); });
  // The 0 is the value the handler passes to QCoreApplication::exit.
  EXPECT_EQ(ui::RunProgram(Folder(data.Path())), 0);

  EXPECT_TRUE(fs::exists(data / "qvIdentita" / "SCUOLAVERDI.db"));
  EXPECT_EQ(Mode(main), 0600u);
  // Covers qvIdentita, which has to go from 0755 to 0700, and the files the run added; the data
  // folder itself is not included.
  ExpectPrivateBelow(data.Path());
  EXPECT_EQ(Mode(data.Path()), 0755u) << "the data folder may be a shared one: it is left as it was";
}

} // namespace
