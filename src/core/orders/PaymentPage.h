#pragma once
// The studio's web payment page: the query with the customer's name, the amount and the
// order number, encoded byte by byte, after the gateway address of the settings. The
// ui supplies the opener (the system's web browser).
#include "core/app/StudioSettings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi::orders {

// "nome=%s&&cognome=%s&&importo=%s&&id=%s", the amount with two decimals and "."; every
// value percent-encoded (RFC 3986), so a name can add no field to the query.
std::string PaymentQuery(const std::string& firstName, const std::string& lastName, double amount,
                         const std::string& orderNumber);
// Each byte as its decimal value followed by one random letter of a-z, A-Z;
// randomBelow(n) gives a number in [0, n).
std::string EncodePaymentQuery(std::string_view query, const std::function<int(int)>& randomBelow);
std::string EncodePaymentQuery(std::string_view query);

// True for an address the page may be opened at: https with a host.
bool IsSecureGateway(const std::string& address);

// Opens the address in the browser; false when nothing opened it, and then the opener
// has put the address where the customer can paste it (the clipboard).
using UrlOpener = std::function<bool(const std::string& url)>;

// Builds the address and hands it to the opener. The query carries a name and an amount,
// so a gateway address that is not https is refused: the message to show is returned
// and nothing is opened. An address no browser opened comes back as a message too.
std::optional<std::string> OpenPaymentPage(const app::StudioSettings& settings, const std::string& firstName,
                                           const std::string& lastName, double amount, const std::string& orderNumber,
                                           const UrlOpener& opener);

} // namespace quorvi::orders
