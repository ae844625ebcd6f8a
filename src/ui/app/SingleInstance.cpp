#include "ui/app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace quorvi::ui {
namespace {

constexpr int kReplyWaitMs = 2000;
constexpr char kRaise[] = "raise\n";

QString CanonicalFolder(const QString& dataFolder) {
  const QFileInfo info(dataFolder);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString SingleInstanceSocketName(const QString& dataFolder) {
  const QByteArray hash =
      QCryptographicHash::hash(CanonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("quorvi-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

TSingleInstance::TSingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), SocketName_(SingleInstanceSocketName(dataFolder)),
      Lock_(QDir(CanonicalFolder(dataFolder)).filePath(QStringLiteral("quorvi.lock"))) {
  // Stale only when its process is gone, however long the program has been running.
  Lock_.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance() {
  if (Server_)
    Server_->close();
}

bool TSingleInstance::Acquire(int waitMs) {
  if (!Lock_.tryLock(waitMs)) {
    if (Lock_.error() != QLockFile::LockFailedError)
      return true; // a folder that cannot hold the lock must not keep the program from starting
    QLocalSocket socket;
    socket.connectToServer(SocketName_);
    if (socket.waitForConnected(kReplyWaitMs)) {
      socket.write(kRaise);
      socket.waitForBytesWritten(kReplyWaitMs);
      socket.disconnectFromServer();
    }
    return false;
  }
  QLocalServer::removeServer(SocketName_);
  Server_ = std::make_unique<QLocalServer>();
  Server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(Server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = Server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->readAll().contains("raise"))
          BringToFront();
      });
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  Server_->listen(SocketName_);
  return true;
}

void TSingleInstance::BringToFront() {
  // A dialog open over the window (or before it, at the first start) is what the
  // customer must see.
  QWidget* target = QApplication::activeModalWidget();
  if (!target)
    target = Window_;
  if (target) {
    if (target->isMinimized())
      target->showNormal();
    target->raise();
    target->activateWindow();
  }
  emit Activated();
}

} // namespace quorvi::ui
