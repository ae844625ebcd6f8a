#include "core/customer/LocalNames.h"

#include "core/net/SafeName.h"

namespace quorvi::customer {
bool IsServiceCode(std::string_view code) {
  return files::IsLettersAndDigits(code, kServiceCodeLength);
}

std::optional<std::string> PackageNameError(std::string_view name) {
  if (net::IsPlainFileName(name) && name.find("..") == std::string_view::npos)
    return std::nullopt;
  return "Il servizio indica un file non valido: \"" + std::string(name) +
         "\".\n\nSono ammessi solo nomi di file semplici, senza cartelle.";
}

std::string_view LastCharacters(std::string_view utf8, size_t count) {
  size_t start = utf8.size();
  for (size_t found = 0; found < count && start > 0;) {
    --start;
    if ((static_cast<unsigned char>(utf8[start]) & 0xC0) != 0x80 || start == 0)
      ++found;
  }
  return utf8.substr(start);
}

} // namespace quorvi::customer
