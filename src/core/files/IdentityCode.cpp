/*
 * Filters identity codes by shape as they come out of a settings file. The readers in Settings
 * return whatever is stored; the functions here drop what does not pass IsIdentityCode.
 */
#include "core/files/IdentityCode.h"

#include "core/files/Settings.h"

#include <algorithm>

namespace quorvi::files {

bool IsLettersAndDigits(std::string_view code, size_t length) {
  return code.size() == length && std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

bool IsIdentityCode(std::string_view code) {
  return IsLettersAndDigits(code, kIdentityCodeLength);
}

std::string ReadIdentityCode(const std::filesystem::path& file, bool readOnly) {
  // A missing record becomes an empty string, which fails the length test, so both cases end in
  // the same empty result.
  std::string code = ReadCode(file, readOnly).value_or("");
  return IsIdentityCode(code) ? code : std::string();
}

std::vector<std::string> ListIdentityCodes(const std::filesystem::path& file, bool readOnly) {
  std::vector<std::string> codes = ListIdentities(file, readOnly);
  std::erase_if(codes, [](const std::string& code) { return !IsIdentityCode(code); });
  return codes;
}

} // namespace quorvi::files
