#include "core/customer/LocalNames.h"

#include "core/net/SafeName.h"

namespace quorvi::customer {
namespace {

bool IsCode(std::string_view code, size_t length) {
  if (code.size() != length)
    return false;
  for (const char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

} // namespace

bool IsIdentityCode(std::string_view code) {
  return IsCode(code, kIdentityCodeLength);
}

bool IsServiceCode(std::string_view code) {
  return IsCode(code, kServiceCodeLength);
}

std::optional<std::string> PackageNameError(std::string_view name) {
  if (net::IsPlainFileName(name) && name.find("..") == std::string_view::npos)
    return std::nullopt;
  return "Il servizio indica un file non valido: \"" + std::string(name) +
         "\".\n\nSono ammessi solo nomi di file semplici, senza cartelle.";
}

} // namespace quorvi::customer
