/*
 * Picks a font family from a list of wished names. Build prepares the installed names once, with a
 * folded copy for comparing, and Find tries exact names, then aliases, then a partial match,
 * before falling back to the default.
 */
#include "ui/app/FontFinder.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace quorvi::ui {

namespace {

QString Fold(const QString& name) {
  return name.trimmed().toCaseFolded();
}

QStringList InstalledFamilies() {
  QStringList families = QFontDatabase::families();
  if (families.isEmpty())
    families << QFontInfo(QGuiApplication::font()).family();
  return families;
}

} // namespace

TFontFinder::TFontFinder() {
  Build(InstalledFamilies());
}

TFontFinder::TFontFinder(const QStringList& installed) {
  Build(installed);
}

void TFontFinder::Build(QStringList installed) {
  installed.removeDuplicates();
  for (QString& name : installed)
    if (name.contains(QLatin1String("courier [adobe]"), Qt::CaseInsensitive)) {
      // Done before the brackets are cut off, which would leave this family as plain "courier".
      name = QStringLiteral("adobe courier");
      break;
    }
  for (QString& name : installed)
    if (const qsizetype bracket = name.indexOf(QLatin1Char('[')); bracket >= 0)
      name = name.left(bracket).trimmed();
  // Sorted before the folded copy is made: Names_ and Folded_ must match index by index, and the
  // order decides which partial match comes first.
  installed.sort();
  Names_ = installed;
  Folded_.clear();
  for (const QString& name : Names_)
    Folded_ << Fold(name);

  const QString arial = QStringLiteral("Arial"), times = QStringLiteral("Times New Roman"),
                courier = QStringLiteral("Courier New");
  Aliases_ = {{"helvetica", arial},  {"times", times}, {"courier", courier},
              {"sans-serif", arial}, {"serif", times}, {"monospace", courier}};
}

QString TFontFinder::Find(const QString& names, QChar separator) const {
  const QStringList candidates = names.isEmpty() ? QStringList() : names.split(separator);
  // Each pass covers the whole list before the next begins: for "Helvetica,Verdana" with only
  // Verdana installed, Verdana wins over Helvetica's alias Arial.
  for (const QString& candidate : candidates)
    if (const qsizetype at = Folded_.indexOf(Fold(candidate)); at >= 0)
      return Names_[at];
  for (const QString& candidate : candidates)
    if (const QString alias = Aliases_.value(Fold(candidate)); !alias.isEmpty())
      return alias;
  for (const QString& candidate : candidates) {
    // An empty candidate would be contained in every name.
    const QString word = Fold(candidate).section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty())
      continue;
    // Only the first word is compared, so "Courier Prime" can find "Courier New".
    for (qsizetype i = 0; i < Folded_.size(); ++i)
      if (Folded_[i].contains(word))
        return Names_[i];
  }
  return kDefaultName;
}

QFont FindFont(const QString& names, int pixelSize, bool bold) {
  // Built at the first call and kept, so families installed later are not seen.
  static const TFontFinder finder;
  QFont font(finder.Find(names, QLatin1Char(',')));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

} // namespace quorvi::ui
