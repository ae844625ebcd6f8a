/*
 * Looks up core's texts in the installed translations and fills their placeholders after the
 * lookup, so the catalogue is searched for the bare pattern.
 */
#include "ui/app/CoreText.h"

#include <QCoreApplication>

namespace quorvi::ui {

QString CoreText(const char* text) {
  return QCoreApplication::translate(kCoreTextContext, text);
}

QString CoreText(const std::string& text) {
  return CoreText(text.c_str());
}

QString CoreText(const char* pattern, std::initializer_list<QString> args) {
  const QString translated = CoreText(pattern);
  QString out;
  auto next = args.begin();
  for (qsizetype i = 0; i < translated.size(); ++i) {
    // "%s di %s" with 3 and 10 gives "3 di 10". Inserted text is not scanned again; a "%s" without
    // an argument stays as it is, and surplus arguments are dropped.
    if (translated[i] == QLatin1Char('%') && i + 1 < translated.size() && translated[i + 1] == QLatin1Char('s') &&
        next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += translated[i];
    }
  }
  return out;
}

QString WithAdvice(const QString& message, const std::string& advice) {
  return advice.empty() ? message : message + QStringLiteral("\n\n") + CoreText(advice);
}

} // namespace quorvi::ui
