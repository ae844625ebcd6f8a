/*
 * Reads the program's options in two passes that share one Options definition. DataFolderArgument
 * extracts just the data folder and ignores errors, so that it can run before the language is
 * chosen; ParseCommandLine then reports errors, answers help and version, and fills the result.
 */
#include "ui/app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace quorvi::ui {

namespace {

struct Options {
  QCommandLineOption DataDir{
      "data-dir",
      QCoreApplication::translate("CommandLine", "Cartella dei dati di Quorvi (se manca: la cartella corrente)."),
      QCoreApplication::translate("CommandLine", "CARTELLA")};
  QCommandLineOption Restarted{
      "restarted",
      QCoreApplication::translate("CommandLine", "Riavviato da Quorvi stesso: attende che il precedente sia chiuso.")};

  // Both passes register the same options here, so they cannot disagree on what is valid.
  explicit Options(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Quorvi: i provini e gli ordini del tuo studio fotografico."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(DataDir);
    parser.addOption(Restarted);
  }

  QString DataFolder(const QCommandLineParser& parser) const {
    // A relative folder is resolved against the current directory: "foto" given in /srv becomes
    // /srv/foto.
    return parser.isSet(DataDir) ? QDir(parser.value(DataDir)).absolutePath() : QDir::currentPath();
  }
};

} // namespace

QString DataFolderArgument(const QStringList& arguments) {
  QCommandLineParser parser;
  const Options options(parser);
  parser.parse(arguments); // a wrong option is ParseCommandLine's to report
  return options.DataFolder(parser);
}

bool ParseCommandLine(const QStringList& arguments, CommandLine& out, int& exitCode) {
  QCommandLineParser parser;
  const Options options(parser);
  // parse, unlike process, leaves the reporting and the exit code to this function; on failure out
  // stays untouched.
  if (!parser.parse(arguments)) {
    fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
    exitCode = 2;
    return false;
  }
  // Help wins when both are given. showHelp and showVersion end the process themselves, with code
  // 0.
  if (parser.isSet("help") || parser.isSet("version")) {
    if (parser.isSet("help"))
      parser.showHelp(0);
    parser.showVersion();
  }
  out.DataFolder = options.DataFolder(parser);
  out.Restarted = parser.isSet(options.Restarted);
  return true;
}

} // namespace quorvi::ui
