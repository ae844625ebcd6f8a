#pragma once
// The studio's account for customers who pay by bank transfer, from the [studio] keys
// "beneficiary", "iban" and "bic" of studio.ini. Checked once when the settings are
// taken: a payment code with a wrong account would send the money elsewhere, so a bad
// value gives no code at all, and a line in the diagnostic log says why.
#include "core/app/StudioSettings.h"

#include <optional>
#include <string>

namespace quorvi::app {

struct SepaPayee {
  std::string Name; // UTF-8, at most 70 characters
  std::string Iban; // compact, valid
  std::string Bic;  // compact, valid, or empty
};

// Nullopt, silently, when no IBAN is set (settings from before these keys); nullopt with
// a log line when the IBAN, the BIC or the beneficiary's name is not valid.
std::optional<SepaPayee> CheckedSepaPayee(const StudioSettings& settings);

} // namespace quorvi::app
