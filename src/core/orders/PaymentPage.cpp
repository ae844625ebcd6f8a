/*
 * Builds the payment page's address for an order and has it opened. The customer's name, the
 * amount and the order number go into a percent-encoded query, which EncodePaymentQuery rewrites
 * byte by byte as numbers and letters and OpenPaymentPage appends to the gateway address. A
 * gateway that fails IsSecureGateway ends this before any order data is put together.
 */
#include "core/orders/PaymentPage.h"

#include "core/files/OrderNumber.h"
#include "core/orders/Money.h"
#include "core/orders/OrderTexts.h"

#include <cctype>

namespace quorvi::orders {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// RFC 3986: everything but the unreserved characters as %XX, so that a name cannot
// bring "&&" or "=" into the query.
std::string PercentEncoded(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    // Unsigned, because a negative char is no valid argument for isalnum and would spoil the hex
    // digits: "è" in UTF-8 becomes %C3%A8.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

} // namespace

std::string PaymentQuery(const std::string& firstName, const std::string& lastName, double amount,
                         const std::string& orderNumber) {
  return texts::FormatText("nome=%s&&cognome=%s&&importo=%s&&id=%s",
                           {PercentEncoded(firstName), PercentEncoded(lastName),
                            PercentEncoded(PaymentAmountText(amount)), PercentEncoded(orderNumber)});
}

std::string EncodePaymentQuery(std::string_view query, const std::function<int(int)>& randomBelow) {
  std::string encoded;
  // At most three digits and a letter for each byte.
  encoded.reserve(query.size() * 4);
  for (const char c : query) {
    encoded += std::to_string(static_cast<unsigned char>(c));
    // The letter marks where a number ends, as numbers have one to three digits: "id" gives 105
    // and 100, for example "105x100Q". The remainder keeps the index in range whatever randomBelow
    // returns.
    encoded += kLetters[static_cast<size_t>(randomBelow(static_cast<int>(kLetters.size()))) % kLetters.size()];
  }
  return encoded;
}

std::string EncodePaymentQuery(std::string_view query) {
  return EncodePaymentQuery(query, files::RandomBelow);
}

bool IsSecureGateway(const std::string& address) {
  constexpr std::string_view scheme = "https://";
  // Also makes sure that a character follows the scheme for the test of the host's start below.
  if (address.size() <= scheme.size())
    return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
      return false;
  const char first = address[scheme.size()];
  return first != '/' && first != '?' && first != '#' && !std::isspace(static_cast<unsigned char>(first));
}

std::optional<std::string> OpenPaymentPage(const app::StudioSettings& settings, const std::string& firstName,
                                           const std::string& lastName, double amount, const std::string& orderNumber,
                                           const UrlOpener& opener) {
  if (!IsSecureGateway(settings.PaymentGateway))
    return texts::kUnsafeGateway;
  const std::string address =
      settings.PaymentGateway + EncodePaymentQuery(PaymentQuery(firstName, lastName, amount, orderNumber));
  // Without an opener the address counts as opened; nullopt means there is nothing to tell the
  // customer.
  if (opener && !opener(address)) {
    constexpr size_t kShown = 70;
    const std::string shown = address.size() > kShown ? address.substr(0, kShown) + "..." : address;
    return texts::FormatText(texts::kBrowserNotOpened, {shown});
  }
  return std::nullopt;
}

} // namespace quorvi::orders
