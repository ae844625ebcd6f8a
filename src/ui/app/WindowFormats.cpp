/*
 * Turns amounts, counts and dates into display text, choosing the form by WindowLanguage() at each
 * call, so a text made before a language change keeps its old form.
 */
#include "ui/app/WindowFormats.h"

#include "core/orders/Money.h"
#include "ui/app/Translations.h"

#include <QDate>
#include <QLocale>

#include <cstdlib>

namespace quorvi::ui {

namespace {

bool Italian() {
  return WindowLanguage() == app::Language::Italian;
}

// Whole cents first, so that English rounds as the Italian form does.
QString Digits(long long cents) {
  return QLocale().toString(static_cast<double>(std::llabs(cents)) / 100.0, 'f', 2);
}

} // namespace

QString EuroText(double amount) {
  if (Italian())
    return QString::fromStdString(orders::FormatEuro(amount));
  const long long cents = orders::Cents(amount);
  // The sign comes from the whole cents, so an amount that comes to zero cents gets no minus;
  // -123450 cents gives "-€1,234.50" with British conventions.
  return (cents < 0 ? QStringLiteral("-€") : QStringLiteral("€")) + Digits(cents);
}

QString MoneyText(double amount) {
  if (Italian())
    return QString::fromStdString(orders::FormatMoney(amount));
  const long long cents = orders::Cents(amount);
  return (cents < 0 ? QStringLiteral("-") : QString()) + Digits(cents);
}

QString CountText(long long count) {
  // Until LoadTranslations runs, the language is Italian but the default QLocale is still the
  // system's, hence the explicit locale.
  return (Italian() ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale()).toString(count);
}

QString DateText(int year, int month, int day) {
  if (Italian())
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QChar('0'))
        .arg(month, 2, 10, QChar('0'))
        .arg(year, 4, 10, QChar('0'));
  return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

} // namespace quorvi::ui
