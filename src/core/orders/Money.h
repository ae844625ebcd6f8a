#pragma once
// Euro amounts as the customer reads them: "€ 1.234,50" in labels and "1.234,50" in grids
// and mails, Italian separators whatever the system's locale; and the plain amount the
// payment page takes ("1234.50"). The one place money is turned into text.
#include <string>

namespace quorvi::orders {

// "€ #,##0.00": "€ 1.234,50", "€ 0,00", "-€ 3,00".
std::string FormatEuro(double amount);
// "#,##0.00": "1.234,50".
std::string FormatMoney(double amount);
// Two decimals, "." as separator, no grouping: "1234.50", "7.00".
std::string PaymentAmountText(double amount);
// The amount in whole cents, rounded half away from zero (for comparisons of money);
// 0 for NaN and the infinities, the largest long long (with the sign) beyond about
// 9.2e16 euro. Every function here takes any double.
long long Cents(double amount);
// [IMPORTO] of the order mails: whole cents with the decimal comma and no trailing
// zeros. Amounts are sums made by the database (1.10 * 3 = 3.3000000000000003), so a
// mail never carries the floating-point tail: "3,3", "30".
std::string MailAmountText(double amount);

} // namespace quorvi::orders
