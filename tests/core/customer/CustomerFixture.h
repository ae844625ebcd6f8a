#pragma once
// A fresh data folder whose context points at the local studio servers of the CTest
// fixture (the demo studio), and the steps the windows take around the core calls.
#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/ServiceDownload.h"
#include "core/files/Settings.h"

#include "support/StudioServers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace quorvi::test {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CustomerServers : public ::testing::Test {
protected:
  void SetUp() override {
    Servers = &StudioServers::Get();
    app::InitContext(Context, Data.Path(), app::LoadStudioSettings(Servers->ClientIni().parent_path(), {}));
  }

  static files::UserReference Customer() {
    files::UserReference user;
    user.FirstName = "Anna";
    user.LastName = "Bianchi";
    user.Phone = "0521 000000";
    user.Mobile = "333 0000000";
    user.Email = "anna@example.org";
    user.ServiceReference = "Classe 3B";
    user.IdentityName = "Scuola Verdi";
    return user;
  }

  // The first-run activation, then what the main window loads for the identity.
  void ActivateAndOpen(const std::string& code) {
    ASSERT_TRUE(customer::ActivateFirstIdentity(Context, code, Customer(), true));
    Context.ServicesFile = Context.IdentityFolder / (code + ".dbs");
    Context.Services = files::LoadServices(Context.ServicesFile);
  }

  // The school identity with its RITRATTI service downloaded and chosen.
  void OpenSchoolPortraits() {
    ActivateAndOpen("SCUOLAVERDI");
    ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI").Ok);
    ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
  }

  StudioServers* Servers = nullptr;
  TempDir Data;
  app::AppContext Context;
};

} // namespace quorvi::test
