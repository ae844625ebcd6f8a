#include "core/app/SepaPayee.h"

#include "core/app/DiagnosticLog.h"
#include "core/files/EpcPayload.h"
#include "core/files/Iban.h"

namespace quorvi::app {
namespace {

std::optional<SepaPayee> Refused(const std::string& why) {
  LogDiagnostic("settings", "studio.ini [studio] " + why + ": no payment code for bank transfers");
  return std::nullopt;
}

} // namespace

std::optional<SepaPayee> CheckedSepaPayee(const StudioSettings& settings) {
  const std::string iban = files::CompactBankCode(settings.Iban);
  if (iban.empty())
    return std::nullopt;
  // The log is the studio's support's: the account itself is no secret, it is printed
  // on every receipt, so the line may name it.
  if (!files::IsValidIban(iban))
    return Refused("iban \"" + settings.Iban + "\" is not a valid IBAN");
  const std::string bic = files::CompactBankCode(settings.Bic);
  if (!bic.empty() && !files::IsValidBic(bic))
    return Refused("bic \"" + settings.Bic + "\" is not a valid BIC");
  SepaPayee payee{settings.Beneficiary, iban, bic};
  files::EpcTransfer probe{bic, payee.Name, iban, 1, {}, {}, {}, {}};
  if (!files::EpcPayload(probe))
    return Refused("beneficiary must be 1 to 70 characters without line breaks");
  return payee;
}

} // namespace quorvi::app
