#pragma once
// The services of the active identity: activating one by code, the first download of
// its preview package and the building of its proof package from the server's listing,
// and downloading it again. The service window and the main window call these on the
// GUI thread; downloads block and report their progress through the hooks.
#include "core/customer/Transfers.h"
#include "core/files/Records.h"
#include "core/net/FtpListing.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::customer {

inline constexpr const char* kPreviewRemoteName = "Preview.qrv";
inline constexpr const char* kPreviewTempName = "PreviewTemp.qrv";
inline constexpr const char* kProofsTempName = "ProviniTemp.qrv";
inline constexpr int kServiceChosen = 1;
inline constexpr int kServiceUnchanged = 2;
inline constexpr int kServiceRestart = 4;
inline constexpr int kServiceReplaced = 0;    // downloaded again; the window stays open
inline constexpr size_t kProofNameLength = 9; // characters of a listed name kept as Nome

// Fetches <code>.qrs from the identity's folder and adds its service record to the
// services file and the list. Nothing happens for a code already in the list; an
// unknown code or a dead server changes nothing. A record naming package files that
// are not plain names is refused with a message.
Outcome ActivateService(app::AppContext& context, const std::string& code);

// Downloads a preview package of the identity's server folder into the proofs folder
// under `localName` (a plain name). It arrives beside the local file and replaces it only
// when it is a sound package (PreviewPackageError); a failure leaves the local file as
// it was. A package larger than the settings allow, or than the free space can hold, is
// refused with a message; so is a damaged one. A dead server or a broken transfer fails
// without one.
Outcome DownloadPreview(const app::AppContext& context, const std::string& remotePath, const std::string& localName,
                        const TransferHooks& hooks = {});

// The proof descriptors of a service folder's listing: files ending in "JPG", named by
// the last 9 characters of the entry; a later entry of the same number replaces an
// earlier one. Folders, other files and names that are not plain are skipped.
std::vector<files::ProofDescriptor> ProofDescriptorsFromListing(const std::vector<net::FtpListItem>& listing,
                                                                const std::string& serviceFolder);

// Writes the descriptors of the service's server folder into its proof package (into
// "ProviniTemp.qrv" while a re-download runs). False, with nothing written, when the
// login fails, the listing is empty or the user cancels it.
bool BuildProofPackage(const app::AppContext& context, int serviceIndex, const TransferHooks& hooks = {});

// "Seleziona": a service already downloaded is chosen at once (1); otherwise its
// preview package is downloaded, the service marked as downloaded and its proof
// package built (1), or the download failed (2, with DownloadPreview's message).
struct SelectOutcome {
  int Result = kServiceUnchanged;
  std::string Error;
};
SelectOutcome SelectService(app::AppContext& context, int serviceIndex, const TransferHooks& hooks = {});

// SelectServizio's answer once the window closed with `modalResult` on `selected`: 2
// when the open service was chosen again, else 1 with `current` moved to it.
int SelectServizioResult(int modalResult, int selected, int& current);

// "Riscarica": downloads the service again into the temporary packages. A service not
// open has them swapped in at once (kServiceReplaced); the
// open one leaves ReplacedServiceIndex set and asks for a restart (kServiceRestart),
// after which the main window calls FinishReplacedService. The service's favourites are
// dropped through `deleteFavourites` (its service number). A failed download or listing
// keeps the old packages and removes the temporary ones (Result kServiceUnchanged, with
// DownloadPreview's message).
SelectOutcome RedownloadService(app::AppContext& context, int serviceIndex,
                                const std::function<void(const std::string& serviceNumber)>& deleteFavourites,
                                const TransferHooks& hooks = {});

// Puts the temporary packages of ReplacedServiceIndex in place of its packages and
// clears the index. A temporary file that is missing leaves that package as it was.
void FinishReplacedService(app::AppContext& context);

} // namespace quorvi::customer
