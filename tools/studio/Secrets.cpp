/*
 * Builds a password by drawing characters evenly from an alphabet without the look-alikes I, O, l,
 * 0 and 1.
 */
#include "studio/Secrets.h"

#include <random>
#include <string_view>

namespace quorvi::studio {

std::string RandomPassword(size_t length) {
  static constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device source; // getrandom() on Linux
  // Both bounds are inclusive, hence the minus one.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string password;
  for (size_t i = 0; i < length; ++i)
    password += alphabet[pick(source)];
  return password;
}

} // namespace quorvi::studio
