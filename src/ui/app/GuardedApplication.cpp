/*
 * Wraps each event delivery in a try block and turns an escaped exception into a line on stderr
 * and a modal box. That box runs its own event loop through the same notify, so Report can be
 * entered again while it waits; Reporting_ marks that case.
 */
#include "ui/app/GuardedApplication.h"

#include "ui/app/MsgBox.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace quorvi::ui {

namespace {

// "errore sconosciuto" is ours; an exception's own text passes unchanged.
QString Translated(const char* text) {
  return QCoreApplication::translate("GuardedApplication", text);
}

} // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(error.what());
  } catch (...) {
    Report(QT_TRANSLATE_NOOP("GuardedApplication", "errore sconosciuto"));
  }
  return false;
}

void TGuardedApplication::Report(const char* what) {
  std::fprintf(stderr, "quorvi: unexpected error: %s\n", what);
  if (Reporting_)
    return;
  // Set before the box opens: a handler that throws on every repaint would otherwise open another
  // box from inside this one's event loop.
  Reporting_ = true;
  MsgBox({.Caption = QStringLiteral("Quorvi"),
          .Text = Translated(kUnexpectedError).arg(Translated(what)),
          .Icon = MsgIcon::Error,
          .DefaultResult = mrOk,
          .Width = 360});
  Reporting_ = false;
}

} // namespace quorvi::ui
