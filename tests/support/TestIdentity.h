#pragma once
// A data folder in a test's temporary folder: the main data file listing identities, the
// first one active, and the path of its database (made when the module opens it).
#include "core/app/AppContext.h"
#include "core/files/Settings.h"

#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::test {

inline void UseIdentities(app::AppContext& ctx, const TempDir& dir,
                          const std::vector<std::string>& codes = {"SCUOLA00001"}) {
  ctx.DataFolder = dir.Path();
  ctx.IdentityFolder = dir / "qvIdentita";
  std::filesystem::create_directories(ctx.IdentityFolder);
  ctx.MainDataFile = dir / "quorvi.dat";
  for (const std::string& code : codes) {
    files::IdentityRecord identity;
    identity.Code = code;
    files::WriteIdentity(ctx.MainDataFile, identity);
  }
  ctx.ActiveIdentityCode = codes.front();
  ctx.DatabaseFile = ctx.IdentityFolder / (codes.front() + ".db");
}

} // namespace quorvi::test
