#include "ui/net/PackageInstaller.h"

#include "ui/app/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quorvi::ui {

bool HandToInstaller(const std::filesystem::path& package) {
  const QString file = QString::fromStdString(std::filesystem::absolute(package).string());
  const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
  if (pkexec.isEmpty())
    return DesktopOpenUrl()(QUrl::fromLocalFile(file));
  // pkexec refuses to serve a parent that has ended, and Quorvi ends now: a shell stays
  // its parent. The names travel as arguments, never inside the script.
  return QProcess::startDetached(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"), QStringLiteral("\"$0\" apt-get install --yes \"$1\"; exit $?"), pkexec, file});
}

} // namespace quorvi::ui
