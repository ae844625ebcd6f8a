// quorvi-studio activate leaves a customer's data folder as the first-run window does.
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "studio/Commands.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

// The three calls share one data folder, so their order matters: a refused code, the first
// activation, then a second identity that is turned away.
TEST(ActivateCommand, ActivatesTheFirstIdentityWithTheDataFoldersSettingsAndOnlyOnce) {
  // The configuration variables set below point into an empty folder, which keeps the settings of
  // the machine out of the result.
  test::TempDir config, data;
  ::setenv("XDG_CONFIG_DIRS", (config / "system").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (config / "user").c_str(), 1);
  fs::copy_file(test::StudioServers::Get().ClientIni(), data / "studio.ini");
  const auto activate = [&](const std::string& code, std::string& errors) {
    std::ostringstream out, err;
    const int rc = studio::RunStudioCommand({"quorvi-studio", "activate", data.Path().string(), code}, out, err);
    // Replaced on each call, so the checks see the messages of the latest run alone.
    errors = err.str();
    return rc;
  };
  std::string errors;
  EXPECT_EQ(activate("NOSUCHCODE1", errors), 1);
  EXPECT_NE(errors.find(customer::kActivationFailed), std::string::npos) << errors;
  // The failed attempt before must leave no identity behind, or this one would be refused too.
  ASSERT_EQ(activate("STUDIOLUMEN", errors), 0) << errors;
  EXPECT_EQ(activate("SCUOLAVERDI", errors), 1);
  EXPECT_NE(errors.find("has an active identity already (STUDIOLUMEN)"), std::string::npos) << errors;

  app::AppContext context;
  // A new context read from the same folder shows that the activation was saved.
  app::InitContext(context, data.Path(), app::LoadStudioSettings(data.Path(), {}));
  EXPECT_EQ(context.ActiveIdentityCode, "STUDIOLUMEN");
  app::ReleaseContext(context);
  ::unsetenv("XDG_CONFIG_DIRS");
  ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
