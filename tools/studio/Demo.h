#pragma once
// A complete demo studio in one folder, laid out as the local FTP server serves it:
//   quorvi/               identity files, price lists, shared list, update descriptor
//   <identity folders>/   each identity's services: <code>.qrs and service folders
//   studio.ini            server and mail settings with freshly drawn passwords
//   CODES.txt             the identity and service codes to type in the program
#include <filesystem>
#include <ostream>

namespace quorvi::studio {

struct DemoOptions {
  int ProofWidth = 1600, ProofHeight = 1200;
  int PreviewSide = 800;
  unsigned Seed = 1;    // the pictures; passwords are always random
  bool Replace = false; // replace an existing non-empty folder
};

// Builds the studio in a folder beside `dir` and renames it into place. Throws
// ToolError when `dir` is in the way or an option is out of range.
void BuildDemoStudio(const std::filesystem::path& dir, const DemoOptions& options, std::ostream& log);

} // namespace quorvi::studio
