/*
 * Turns the descriptor left by the update check into an offer, then carries that offer out.
 * TakeUpdateOffer comes first and uses the descriptor up, so the returned offer is the sole record
 * of what was found. ApplyUpdates walks the offer's rows in order: the setup program, then the
 * identities' lists, then the shared list. List versions and the re-pricing flags go to the main
 * data file unless it is read-only, while the context is updated in either case. The outcome tells
 * the caller whether a setup is ready to start.
 */
#include "core/net/UpdateApply.h"

#include "core/app/AppContext.h"
#include "core/files/DataFile.h"
#include "core/files/IdentityCode.h"
#include "core/files/Settings.h"
#include "core/net/FtpTransfer.h"
#include "core/net/SafeName.h"
#include "core/net/UpdateProgress.h"
#include "core/net/UpdateSignature.h"

#include <system_error>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

constexpr int kDownloading = 1;
constexpr int kDone = 2;

// One file of the server's "quorvi" folder with a fresh client on the service account,
// the progress shown while it runs.
bool DownloadWithProgress(const app::AppContext& c, const std::string& remoteName, const fs::path& localFile,
                          const UpdateHooks& hooks) {
  if (hooks.OnProgressShown)
    hooks.OnProgressShown(true);
  if (hooks.OnProgress)
    hooks.OnProgress(0, "");
  // Declared before the client because the status hook points into it: the client is destroyed
  // first and cannot call a dead object.
  DownloadProgress progress(hooks.OnProgress);
  TServizioFTP client(FtpOptionsFrom(c.Settings));
  client.SetEndpoint(ServiceEndpoint(c, c.ServerHost, c.ServerConfig.Passive != 0));
  client.SetStatusHook(progress.Hook());
  client.SetCancelCheck(hooks.CancelRequested);
  bool ok = false;
  if (client.Login()) {
    // After this step the remote names are bare file names, without the "quorvi/" prefix that
    // DownloadFile is given.
    ok = client.ChangeWorkingDir("quorvi");
    if (ok) {
      // Asked before the transfer, since the bar stays at 0 while the size is unknown.
      progress.SetSize(client.FileSize(remoteName));
      ok = client.RetrieveFile(remoteName, localFile);
    }
    // Reached after every successful login, also when the folder change or the transfer failed.
    client.Logout();
  }
  // Runs on failure too, so the window never keeps a half-filled bar.
  if (hooks.OnProgress)
    hooks.OnProgress(0, "");
  if (hooks.OnProgressShown)
    hooks.OnProgressShown(false);
  return ok;
}

// Lists ST..AC go to every activated identity that already has that list.
void DownloadIdentityList(const app::AppContext& c, int index, const std::vector<std::string>& identities,
                          const UpdateHooks& hooks) {
  for (const std::string& code : identities) {
    if (!files::IsIdentityCode(code))
      continue;
    const fs::path local = files::PriceListPath(c.IdentityFolder, code, index);
    std::error_code ec;
    if (fs::exists(local, ec))
      DownloadWithProgress(c, code + files::kPriceListSuffixes[index] + ".lst", local, hooks);
  }
}

// Downloads the setup program and its signature; the path of a verified setup, or the
// reason it is refused. Nothing unverified stays in the data folder.
UpdateOutcome DownloadSetup(const app::AppContext& c, const UpdateHooks& hooks) {
  UpdateOutcome outcome;
  const std::string name = c.Settings.SetupFileName;
  // The settings name becomes both the remote name and a path below the data folder. One that is
  // not a plain file name ends here with the default outcome, before any download.
  if (!IsPlainFileName(name))
    return outcome;
  const fs::path setup = c.DataFolder / name;
  fs::path signature = setup;
  signature += kSignatureSuffix;
  // A missing hook counts as not cancelled.
  const auto cancelled = [&hooks] { return hooks.CancelRequested && hooks.CancelRequested(); };
  std::error_code ec;
  if (!DownloadWithProgress(c, name, setup, hooks)) {
    outcome.SetupNotDownloaded = !cancelled(); // offered again at the next check
    return outcome;
  }
  // A signature left from an earlier run must not be checked against the new setup if the next
  // download fails.
  fs::remove(signature, ec);
  // Only a cancelled download ends silently here. Any other failure goes on to the verification,
  // which refuses a missing signature and so gives the user a reason.
  if (!DownloadWithProgress(c, name + kSignatureSuffix, signature, hooks) && cancelled()) {
    fs::remove(setup, ec);
    fs::remove(signature, ec);
    return outcome;
  }
  const SignatureCheck check = VerifySetupSignature(setup, signature, c.Settings.SetupPublicKey);
  // Needed only for the check, so it goes whether the setup passed or not.
  fs::remove(signature, ec);
  if (!check) {
    fs::remove(setup, ec);
    outcome.SetupRefused = SetupRefusedMessage(check.Error);
    return outcome;
  }
  // The only place that asks for a start; every earlier return keeps kUpdateApplied and an empty
  // Setup path.
  outcome.Result = kUpdateStartSetup;
  outcome.Setup = setup;
  return outcome;
}

} // namespace

std::vector<UpdateRow> UpdateOffer::Rows() const {
  std::vector<UpdateRow> rows;
  // Rows hold only what is offered, so a row's position is not its type: with types 0 and 3
  // offered, row 1 is "Listino 3".
  for (int type = 0; type < kUpdateItems; ++type) {
    if (!Offered[type])
      continue;
    if (type == 0)
      rows.push_back({type, "Quorvi", Records[type].VersionText});
    else
      rows.push_back({type, "Listino " + std::to_string(type), std::to_string(Records[type].Number)});
  }
  return rows;
}

bool UpdateOffer::AnyIdentityList() const {
  return Offered[1] || Offered[2] || Offered[3] || Offered[4];
}

UpdateOffer TakeUpdateOffer(const app::AppContext& c) {
  UpdateOffer offer;
  const fs::path descriptor = c.DescriptorFile();
  std::error_code ec;
  if (!fs::exists(descriptor, ec))
    return offer;
  try {
    for (int type = 0; type < kUpdateItems; ++type)
      offer.Records[type] = files::ReadDescriptorRecord(descriptor, type);
    offer.Offered[0] = offer.Records[0].VersionText > c.ProgramVersion;
    // Descriptor record 0 is the program, so list records sit one higher than the list index: type
    // 3 compares stored list 2 with record 3.
    for (int type = 1; type < kUpdateItems; ++type)
      offer.Offered[type] =
          files::ReadPriceListVersion(c.MainDataFile, type - 1, c.MainDataReadOnly) < offer.Records[type].Number;
  } catch (const files::InvalidFileFormat&) {
    // Reading may have stopped halfway; starting afresh drops the records and flags already filled
    // in.
    offer = UpdateOffer{};
  }
  fs::remove(descriptor, ec);
  return offer;
}

UpdateOutcome ApplyUpdates(app::AppContext& c, const UpdateOffer& offer, const UpdateHooks& hooks) {
  std::vector<std::string> identities;
  // Read once for all rows; without an identity list on offer it stays empty and unused.
  if (offer.AnyIdentityList())
    identities = files::ListIdentityCodes(c.MainDataFile, c.MainDataReadOnly);
  std::error_code ec;
  fs::create_directories(c.IdentityFolder, ec);

  UpdateOutcome outcome;
  const std::vector<UpdateRow> rows = offer.Rows();
  for (size_t row = 0; row < rows.size(); ++row) {
    if (hooks.OnRowState)
      hooks.OnRowState(row, kDownloading);
    const int type = rows[row].Type;
    // At most one row has type 0, so no later row overwrites this outcome. A refused or cancelled
    // setup does not stop the lists that follow.
    if (type == 0)
      outcome = DownloadSetup(c, hooks);
    else if (type <= 4)
      DownloadIdentityList(c, type - 1, identities, hooks);
    else
      DownloadFile(c, std::string("quorvi/") + files::kSharedPriceListName,
                   c.IdentityFolder / files::kSharedPriceListName);
    // Recorded whatever the download gave: the list is offered again with the next release.
    if (type > 0 && !c.MainDataReadOnly)
      files::WritePriceListVersion(c.MainDataFile, offer.Records[type], type - 1);
    if (hooks.OnRowState)
      hooks.OnRowState(row, kDone);
  }

  // Set after the loop, so an exception thrown by a row leaves the lists marked not current.
  c.PriceListsOk = true;
  if (!c.MainDataReadOnly)
    files::WritePriceListsOk(c.MainDataFile, true);
  if (offer.AnyIdentityList()) {
    // The last flag stays 0: the shared list alone does not ask for re-pricing.
    c.PriceUpdate = {offer.Offered[1], offer.Offered[2], offer.Offered[3], offer.Offered[4], 0};
    c.PriceUpdatePending = true;
    if (!c.MainDataReadOnly)
      files::WritePriceUpdate(c.MainDataFile, c.PriceUpdate);
  }
  return outcome;
}

std::string SetupRefusedMessage(const std::string& reason) {
  return "Il programma di installazione scaricato non è stato avviato perché non è possibile verificarne "
         "l'autenticità.\n\n" +
         reason;
}

} // namespace quorvi::net
