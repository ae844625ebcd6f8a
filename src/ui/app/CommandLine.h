#pragma once
// Options of the quorvi executable.
#include <QString>
#include <QStringList>

namespace quorvi::ui {

struct CommandLine {
  QString DataFolder;     // --data-dir, or the current directory
  bool Restarted = false; // --restarted: the program that started this one is still ending
};

// The folder --data-dir names, or the current directory, even when the arguments are
// wrong: it holds settings that choose the language the options are explained in.
QString DataFolderArgument(const QStringList& arguments);

// Parses the arguments; on --help or a bad option prints to the terminal, in the
// language of the installed catalogues, and returns false.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, int& exitCode);

} // namespace quorvi::ui
