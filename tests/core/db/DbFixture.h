#pragma once
// A data folder with a settings file listing identities, and the database module on
// the first identity's database.
#include "core/app/AppContext.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"

#include "support/TempDir.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorvi::test {

class DbFixture : public ::testing::Test {
protected:
  void SetUpContext(const std::vector<std::string>& codes) { UseIdentities(ctx, dir, codes); }
  void SetUp() override { SetUpContext({"SCUOLA00001"}); }

  std::filesystem::path DatabaseOf(const std::string& code) const { return ctx.IdentityFolder / (code + ".db"); }

  // Opens the module on the active identity's database, creating it when missing.
  db::Tdm_Main& Module() {
    if (!module) {
      module = std::make_unique<db::Tdm_Main>(ctx);
      module->OpenDatabase();
    }
    return *module;
  }

  // One value of one row of the active database.
  db::Value Scalar(const std::string& sql) {
    db::Statement statement(Module().Db(), sql);
    return statement.Step() ? statement.Column(0) : db::Value();
  }

  TempDir dir;
  app::AppContext ctx;
  std::unique_ptr<db::Tdm_Main> module;
};

} // namespace quorvi::test
