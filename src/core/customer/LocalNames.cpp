/*
 * Checks codes and names by shape alone, without touching the disk.
 */
#include "core/customer/LocalNames.h"

#include "core/net/SafeName.h"

namespace quorvi::customer {
bool IsServiceCode(std::string_view code) {
  return files::IsLettersAndDigits(code, kServiceCodeLength);
}

std::optional<std::string> PackageNameError(std::string_view name) {
  // Two dots are refused anywhere in the name, so "a..b" fails although it contains no folder
  // separator.
  if (net::IsPlainFileName(name) && name.find("..") == std::string_view::npos)
    return std::nullopt;
  return "Il servizio indica un file non valido: \"" + std::string(name) +
         "\".\n\nSono ammessi solo nomi di file semplici, senza cartelle.";
}

} // namespace quorvi::customer
