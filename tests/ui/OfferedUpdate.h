#pragma once
// Updates the local studio offers for one test: while the object lives the server gives
// an update descriptor of the test's own in place of its own, and on request a signed
// setup that only leaves a marker file.
#include "core/app/AppContext.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/net/UpdateApply.h"
#include "core/net/UpdateSignature.h"
#include "studio/SignCommand.h"
#include "support/StudioServers.h"
#include "support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace quorvi::test {

class OfferedUpdate {
public:
  // Offers the program version `programVersion` and the price lists numbered `listNumber`.
  OfferedUpdate(app::AppContext& context, const std::string& programVersion, int listNumber) : Context_(context) {
    Context_.Settings.SetupFileName = "Setup_OfferedUpdate_" + std::to_string(::getpid()) + ".sh";
    const std::filesystem::path descriptor = Keys_.Path() / "offered.upd";
    {
      files::TDataFile file(descriptor);
      for (int index = 0; index < net::kUpdateItems; ++index) {
        files::UpdateRecord record;
        record.VersionText = index == 0 ? programVersion : "";
        record.Number = index == 0 ? 0 : listNumber;
        file.Write("VERSIONE", files::DescriptorKey(index), record.ToBytes());
      }
    }
    Switches_ = std::make_unique<FailureSwitches>(
        nlohmann::json{{"ftp_serve_files", {{"quorvi/quorvi.upd", descriptor.string()}}}});
  }

  ~OfferedUpdate() {
    std::error_code ec;
    std::filesystem::remove(PublishedSetup(), ec);
    std::filesystem::remove(PublishedSetup().string() + net::kSignatureSuffix, ec);
  }

  OfferedUpdate(const OfferedUpdate&) = delete;
  OfferedUpdate& operator=(const OfferedUpdate&) = delete;

  // Publishes a setup, signed with a key the context trusts, that only creates `marker`.
  void PublishSetup(const std::filesystem::path& marker) {
    std::ofstream(PublishedSetup(), std::ios::trunc) << "#!/bin/sh\n: > '" << marker.string() << "'\n";
    Context_.Settings.SetupPublicKey = studio::GenerateSigningKey(Keys_.Path());
    studio::SignSetup(Keys_.Path() / studio::kPrivateKeyFileName, PublishedSetup());
  }

private:
  std::filesystem::path PublishedSetup() const {
    return StudioServers::Get().Root() / "quorvi" / Context_.Settings.SetupFileName;
  }

  app::AppContext& Context_;
  TempDir Keys_;
  std::unique_ptr<FailureSwitches> Switches_;
};

} // namespace quorvi::test
