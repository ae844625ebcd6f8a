#pragma once
// Money and dates as the windows show them: core's Italian forms while the windows speak
// Italian (the texts the tests and the customers know), the default QLocale's in English.
// The studio's papers (order file, mails, the order PDF) never use these.
//
// Threading: GUI thread (the language is the one LoadTranslations set).
#include <QString>

namespace quorvi::ui {

// "€ 1.234,50" in Italian, "€1,234.50" in English.
QString EuroText(double amount);
// "1.234,50" in Italian, "1,234.50" in English.
QString MoneyText(double amount);
// A whole number: "81.536" in Italian, "81,536" in English.
QString CountText(long long count);
// "05/03/2026" in Italian; the locale's short date in English.
QString DateText(int year, int month, int day);

} // namespace quorvi::ui
