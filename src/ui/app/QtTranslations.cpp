#include "ui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvi::ui {

bool LoadQtTranslations(QCoreApplication& application) {
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  QLocale::setDefault(italian);
  // "qt_it" gathers the catalogues of the Qt modules (qtbase_it and the others).
  auto* translator = new QTranslator(&application);
  if (!translator->load(italian, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

} // namespace quorvi::ui
