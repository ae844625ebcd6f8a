/*
 * Screens a name byte by byte; the unsigned cast lets UTF-8 bytes from 0x80 up pass.
 */
#include "core/net/SafeName.h"

namespace quorvi::net {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return false;
  return true;
}

} // namespace quorvi::net
