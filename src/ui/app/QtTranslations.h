#pragma once
// Qt's own texts (the standard dialogs and buttons) in Italian, like the rest of the
// program, whatever language the desktop speaks.
//
// Threading: GUI thread, once the application object exists.
class QCoreApplication;

namespace quorvi::ui {

// Makes Italian the default locale and installs Qt's Italian catalogue on the
// application; false when the catalogue cannot be found (Qt then speaks English).
bool LoadQtTranslations(QCoreApplication& application);

} // namespace quorvi::ui
