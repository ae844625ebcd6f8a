#pragma once
// The program's application object: an exception that would reach the event loop from
// any event or slot is caught, shown in the program's message box and the program goes
// on. While that box is up, a further one is only written to stderr.
//
// Threading: GUI thread only.
#include <QApplication>

namespace quorvi::ui {

inline constexpr const char* kUnexpectedError =
    QT_TRANSLATE_NOOP("GuardedApplication", "Si è verificato un errore imprevisto:\n\n%1\n\nQuorvi continua a "
                                            "funzionare; se l'errore si ripete, chiudere e riaprire il programma.");

class TGuardedApplication : public QApplication {
public:
  TGuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

private:
  void Report(const char* what);
  bool Reporting_ = false;
};

} // namespace quorvi::ui
