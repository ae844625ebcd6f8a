/*
 * Runs an identity session against the local servers through its whole life: start, switch to
 * another identity, opening a service, closing and reopening the database. SetUp starts the
 * session on the school identity, and a handler records each database notice, so the tests can
 * check the order of closing and opening. The session and the tests share the Context: the tests
 * choose a service by setting its index there and read the session's results back from it.
 */
#include "core/customer/IdentitySession.h"

#include "core/customer/IdentityActivation.h"
#include "core/files/IdentityCode.h"

#include "core/customer/CustomerFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvi;
using Notice = customer::TIdentitySession::DatabaseNotice;

namespace {

// Two identities activated against the local studio, the school one active with its
// RITRATTI service downloaded, and a session that records its database notices.
class IdentitySessionTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    // A fatal failure inside a helper only leaves the helper, so this wrapper is needed to stop
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(OpenSchoolPortraits());
    ASSERT_TRUE(customer::ActivateIdentity(Context, "STUDIOLUMEN"));
    // Set after the second activation, so the session starts on the school identity whichever one
    // the activations left active.
    Context.ActiveIdentityCode = "SCUOLAVERDI";
    // Cleared so that the path checked later can only come from Start.
    Context.DatabaseFile.clear();
    Session = std::make_unique<customer::TIdentitySession>(Context);
    // Attached before Start, or the first Opened notice would be missed.
    Session->OnDatabase = [this](Notice notice) {
      Notices.push_back(notice);
      // Told while the connection is there: the window's data sets let go of it or take it.
      EXPECT_TRUE(Session->Database().SQLite3Con().IsOpen());
    };
    const customer::DatabaseOpening opening = Session->Start();
    ASSERT_FALSE(opening.Problem);
  }
  // Runs after a failed assertion too, so the refusals of CutTheServer do not outlive the test
  // that asked for them.
  void TearDown() override { Servers->ResetSwitches(); }

  // Start has already logged in, and refusing new logins would not touch that connection. The
  // second switch therefore drops it at the next NOOP.
  void CutTheServer() { Servers->SetSwitches({{"refuse_logins", {"clienti"}}, {"ftp_close_control_on", {"NOOP"}}}); }

  std::unique_ptr<customer::TIdentitySession> Session;
  std::vector<Notice> Notices;
};

TEST_F(IdentitySessionTest, StartOpensTheActiveIdentityWithItsServicesAndNoneOpen) {
  // Exactly one notice: nothing was open before Start, so there is no Closing.
  EXPECT_EQ(Notices, std::vector<Notice>{Notice::Opened});
  EXPECT_EQ(Context.DatabaseFile, Context.IdentityFolder / "SCUOLAVERDI.db");
  EXPECT_EQ(Context.ActiveIdentity.Code, "SCUOLAVERDI");
  ASSERT_TRUE(Context.Services);
  EXPECT_EQ(Context.Services->size(), 1u);
  EXPECT_EQ(Context.CurrentServiceIndex, -1);
  EXPECT_EQ(Session->CurrentService(), nullptr);
  EXPECT_TRUE(Session->ConnectServer().LoggedIn);
}

TEST_F(IdentitySessionTest, ASwitchClosesOneDatabaseBeforeTheOtherOpensAndIsRemembered) {
  Context.CurrentServiceIndex = 0;
  // OpenService returns a problem text or nothing, so false means that it opened.
  ASSERT_FALSE(Session->OpenService());
  Session->Database().AddFavourite(*Session->CurrentService(), "00001");
  // Committed before the switch, so the last count of this test reads the database file and not a
  // pending transaction.
  Session->Database().CommitRetaining();
  Notices.clear();

  const customer::IdentitySwitch change = Session->SwitchIdentity("STUDIOLUMEN", false);
  ASSERT_TRUE(change.Switched);
  EXPECT_TRUE(change.Server.LoggedIn);
  EXPECT_TRUE(change.Remembered);
  EXPECT_EQ(Notices, (std::vector<Notice>{Notice::Closing, Notice::Opened}));
  EXPECT_EQ(Context.ActiveIdentity.Code, "STUDIOLUMEN");
  EXPECT_EQ(Context.DatabaseFile, Context.IdentityFolder / "STUDIOLUMEN.db");
  EXPECT_EQ(Context.ServicesFile, Context.IdentityFolder / "STUDIOLUMEN.dbs");
  EXPECT_EQ(Context.CurrentServiceIndex, -1);
  EXPECT_EQ(files::ReadIdentityCode(Context.MainDataFile), "STUDIOLUMEN");
  Session->Database().SQLPreferite().Refresh();
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0) << "the other identity's favourites";

  ASSERT_TRUE(Session->SwitchIdentity("SCUOLAVERDI", false).Switched);
  Session->Database().SQLPreferite().Refresh();
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 1) << "kept across the switch";
}

TEST_F(IdentitySessionTest, WithoutTheServerTheSwitchIsRefusedUnlessThePreviousIdentityIsGone) {
  CutTheServer();
  // Drops the Opened notice from Start, so an empty list below proves that the refused switch
  // closed nothing.
  Notices.clear();
  const customer::IdentitySwitch refused = Session->SwitchIdentity("STUDIOLUMEN", false);
  EXPECT_FALSE(refused.Switched);
  EXPECT_TRUE(Notices.empty()) << "the open database was never closed";
  EXPECT_EQ(Context.ActiveIdentityCode, "SCUOLAVERDI");
  EXPECT_EQ(Context.DatabaseFile, Context.IdentityFolder / "SCUOLAVERDI.db");
  EXPECT_EQ(files::ReadIdentityCode(Context.MainDataFile), "SCUOLAVERDI");

  // The identity dialog closed the database to erase the active identity.
  Session->CloseDatabase();
  ASSERT_FALSE(Session->Database().SQLite3Con().IsOpen());
  // With true the switch goes ahead although the login fails. The database is already closed, so
  // there is no previous identity to stay with.
  const customer::IdentitySwitch forced = Session->SwitchIdentity("STUDIOLUMEN", true);
  EXPECT_TRUE(forced.Switched);
  EXPECT_FALSE(forced.Server.LoggedIn);
  EXPECT_EQ(Context.ActiveIdentity.Code, "STUDIOLUMEN");
  EXPECT_TRUE(Session->Database().SQLite3Con().IsOpen());
  // False means there was nothing to reopen. After CloseDatabase the same call returns true, as
  // the last test shows.
  EXPECT_FALSE(Session->ReopenDatabase()) << "already open";
}

TEST_F(IdentitySessionTest, AServiceWhosePackageCannotBeALocalFileIsClosed) {
  Context.CurrentServiceIndex = 0;
  (*Context.Services)[0].second.PhotoPackage = "../Provini.qrv";
  const auto problem = Session->OpenService();
  ASSERT_TRUE(problem);
  EXPECT_FALSE(problem->empty());
  // The failed opening puts the index back from 0 to -1, so CurrentService gives null and not a
  // half-open service.
  EXPECT_EQ(Context.CurrentServiceIndex, -1);
  EXPECT_EQ(Session->CurrentService(), nullptr);
}

TEST_F(IdentitySessionTest, ARemovedServiceLosesItsFavouritesForGood) {
  Context.CurrentServiceIndex = 0;
  ASSERT_FALSE(Session->OpenService());
  // A copy, so the calls below do not depend on the session's pointer staying valid.
  const files::ServiceRecord service = *Session->CurrentService();
  Session->Database().AddFavourite(service, "00001");
  Session->Database().AddFavourite(service, "00002");
  Session->Database().CommitRetaining();

  Session->DeleteServiceFavourites(service.Number);
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0);
  // Closing ends the connection, and an uncommitted delete would be undone with it. The count
  // after reopening thus shows what is in the file.
  Session->CloseDatabase();
  ASSERT_TRUE(Session->ReopenDatabase());
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), 0) << "committed";
}

} // namespace
