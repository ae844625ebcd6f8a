#pragma once
// Picks an installed font family from a list of wanted names: an exact match first,
// then a few well-known aliases, then the first installed name that contains the first
// word of a wanted one; "Times New Roman" when nothing fits.
//
// Threading: a finder is a plain value; FindFont's shared finder is for the GUI thread.
#include <QFont>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvi::ui {

class TFontFinder {
public:
  static inline const QString kDefaultName = QStringLiteral("Times New Roman");

  // Enumerates the installed families.
  TFontFinder();
  // Works on the given family names as if they were the installed ones.
  explicit TFontFinder(const QStringList& installed);

  QString Find(const QString& names, QChar separator) const;

  const QStringList& Names() const { return Names_; }

private:
  void Build(QStringList installed);

  QStringList Names_;  // edited and sorted
  QStringList Folded_; // the same, trimmed and case-folded
  QMap<QString, QString> Aliases_;
};

// A font of the first family of names that the shared finder resolves (names separated
// by commas), at a pixel height.
QFont FindFont(const QString& names, int pixelSize, bool bold = false);

} // namespace quorvi::ui
