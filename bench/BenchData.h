#pragma once
// The data the database benchmarks start from: a temporary data folder holding one
// identity, made active, and the zero-padded numbers of services, photos and formats.
#include "core/app/AppContext.h"
#include "core/files/Settings.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace quorvi::bench {

inline constexpr const char* kIdentity = "BENCH000001";

// "00042" for (42, 5).
inline std::string Padded(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// The context of identity kIdentity in `root`, its main data file written; the database
// is made when the module opens it.
inline app::AppContext IdentityContext(const std::filesystem::path& root) {
  app::AppContext ctx;
  ctx.DataFolder = root;
  ctx.IdentityFolder = root / "qvIdentita";
  std::filesystem::create_directories(ctx.IdentityFolder);
  ctx.MainDataFile = root / "quorvi.dat";
  ctx.ActiveIdentityCode = kIdentity;
  ctx.DatabaseFile = ctx.IdentityFolder / (std::string(kIdentity) + ".db");
  files::IdentityRecord identity;
  identity.Code = kIdentity;
  files::WriteIdentity(ctx.MainDataFile, identity);
  return ctx;
}

} // namespace quorvi::bench
