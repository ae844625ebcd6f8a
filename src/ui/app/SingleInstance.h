#pragma once
// One Quorvi per data folder. The first start holds a lock file in the folder and listens
// on a local socket named after it; a later start on the same folder asks the running
// one to come to the front, tells the customer so, and ends. A lock left by a program
// that died is taken over.
//
// Threading: GUI thread only.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace quorvi::ui {

inline constexpr const char* kAlreadyOpen = QT_TRANSLATE_NOOP(
    "SingleInstance",
    "Quorvi è già aperto su questa cartella dati.\n\nLa sua finestra è stata portata in primo piano.");

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  explicit TSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when this process may run on the folder (also when the folder cannot hold a
  // lock at all); false after the running program was asked to come to the front.
  // Waits up to `waitMs` for a running program to end.
  bool Acquire(int waitMs = 0);
  // The window the running program brings to the front (a modal dialog over it first).
  void SetWindow(QWidget* window) { Window_ = window; }

signals:
  void Activated();

private:
  void BringToFront();

  QString SocketName_;
  QLockFile Lock_;
  std::unique_ptr<QLocalServer> Server_;
  QPointer<QWidget> Window_;
};

// The running program's socket name for a data folder.
QString SingleInstanceSocketName(const QString& dataFolder);

} // namespace quorvi::ui
