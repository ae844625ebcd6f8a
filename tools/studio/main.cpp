// quorvi-studio: the studio's side of Quorvi.
#include "studio/RecordDump.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: quorvi-studio COMMAND [ARGS]\n"
               "\n"
               "commands:\n"
               "  dump [--show-secrets] FILE   print every record of a keyed record file as JSON\n");
  return 2;
}

int Dump(const std::vector<std::string>& args) {
  quorvi::studio::DumpOptions options;
  std::string file;
  for (const std::string& a : args) {
    if (a == "--show-secrets")
      options.ShowSecrets = true;
    else if (file.empty())
      file = a;
    else
      return Usage();
  }
  if (file.empty())
    return Usage();
  std::cout << quorvi::studio::DumpRecordFile(file, options).dump(2) << "\n";
  return 0;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc < 2)
    return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "dump")
      return Dump(args);
    if (command == "--help" || command == "-h" || command == "help") {
      Usage();
      return 0;
    }
    std::fprintf(stderr, "quorvi-studio: unknown command '%s'\n", command.c_str());
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvi-studio %s: %s\n", command.c_str(), e.what());
    return 1;
  }
}
