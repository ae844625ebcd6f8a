#pragma once
// The database module on a fresh identity database in a temporary data folder, with
// favourites added as the main window adds them.
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Settings.h"

#include "DemoPackages.h"
#include "support/TempDir.h"
#include "support/TestIdentity.h"

#include <memory>
#include <string>

namespace quorvi::test {

class FavouritesDb {
public:
  FavouritesDb() {
    UseIdentities(Context, Dir);
    Context.ProofsFolder = Dir / "qvprovini";
    std::filesystem::create_directories(Context.ProofsFolder);
    Module = std::make_unique<db::Tdm_Main>(Context);
    Module->OpenDatabase();
  }

  // Favourites of service 00042 with the given photo numbers.
  void Add(std::initializer_list<int> photos, const std::string& service = "00042") {
    files::ServiceRecord record;
    record.Number = service;
    for (int photo : photos)
      Module->AddFavourite(record, PhotoNumber(photo));
    Module->SQLPreferite().Refresh();
  }

  void Run(const std::string& sql) {
    db::Execute(Module->Db(), sql);
    Module->CommitRetaining();
    Module->SQLPreferite().Refresh();
  }

  int64_t Scalar(const std::string& sql) {
    db::Statement statement(Module->Db(), sql);
    return statement.Step() ? statement.Column(0).AsInteger() : -1;
  }

  db::DataSet& Query() { return Module->SQLPreferite(); }

  TempDir Dir;
  app::AppContext Context;
  std::unique_ptr<db::Tdm_Main> Module;
};

} // namespace quorvi::test
