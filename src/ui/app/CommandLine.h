#pragma once
// Options of the quorvi executable.
#include <QString>
#include <QStringList>

namespace quorvi::ui {

struct CommandLine {
  QString DataFolder;     // --data-dir, or the current directory
  bool Restarted = false; // --restarted: the program that started this one is still ending
};

// Parses the arguments; on --help or a bad option prints to the terminal and returns false.
bool ParseCommandLine(const QStringList& arguments, CommandLine& out, int& exitCode);

} // namespace quorvi::ui
