#include "ui/app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

namespace quorvi::ui {

bool ParseCommandLine(const QStringList& arguments, CommandLine& out, int& exitCode) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Quorvi: the proofs and orders of your photo studio.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption dataDir("data-dir", "Folder that holds Quorvi's data (default: the current folder).", "DIR");
  parser.addOption(dataDir);
  const QCommandLineOption restarted("restarted", "Started again by Quorvi itself: wait until it has ended.");
  parser.addOption(restarted);
  if (!parser.parse(arguments)) {
    fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
    exitCode = 2;
    return false;
  }
  if (parser.isSet("help") || parser.isSet("version")) {
    if (parser.isSet("help"))
      parser.showHelp(0);
    parser.showVersion();
  }
  out.DataFolder = parser.isSet(dataDir) ? QDir(parser.value(dataDir)).absolutePath() : QDir::currentPath();
  out.Restarted = parser.isSet(restarted);
  return true;
}

} // namespace quorvi::ui
