#pragma once
// The text of a European Payments Council payment code ("BCD", version 002, UTF-8,
// SEPA credit transfer): what a banking app reads from the QR code to fill in a
// transfer. The fields and their limits are the EPC's (EPC069-12).
#include <cstdint>
#include <optional>
#include <string>

namespace quorvi::files {

inline constexpr size_t kEpcNameLimit = 70;        // characters
inline constexpr size_t kEpcReferenceLimit = 35;   // structured creditor reference
inline constexpr size_t kEpcTextLimit = 140;       // unstructured remittance
inline constexpr size_t kEpcInformationLimit = 70; // beneficiary to originator
inline constexpr size_t kEpcPayloadLimit = 331;    // bytes of the whole text
inline constexpr int64_t kEpcMaxCents = 99999999999;

struct EpcTransfer {
  std::string Bic;  // may be empty in version 002
  std::string Name; // the beneficiary, UTF-8
  std::string Iban;
  int64_t AmountCents = 0;
  std::string Purpose;   // 4-letter ISO 20022 purpose code, or empty
  std::string Reference; // structured remittance (RF...), or empty
  std::string Text;      // unstructured remittance, or empty; never both
  std::string Information;
};

// "EUR" and the amount with two decimals: 1234 -> "EUR12.34".
std::string EpcAmount(int64_t cents);

// The payload, lines joined by LF, trailing empty fields left out; nullopt when a field
// is missing, breaks its limit or holds a line break, or the whole exceeds 331 bytes.
// IBAN and BIC must be compact and valid (files/Iban.h).
std::optional<std::string> EpcPayload(const EpcTransfer& transfer);

} // namespace quorvi::files
