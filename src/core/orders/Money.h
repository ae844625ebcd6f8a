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
// The amount in whole cents, rounded half away from zero (for comparisons of money).
long long Cents(double amount);

} // namespace quorvi::orders
