#pragma once
// SpamAssassin as Debian ships it, run on stored mails with its local rules only (no
// network) and a configuration of its own: the rules of /usr/share/spamassassin (never
// those sa-update may have put on the machine), the plugins Debian enables that judge a
// message by itself, no Bayes, no user or site settings of this machine.
//
// The mails come from a server on 127.0.0.1, which SpamAssassin always trusts; a
// receiver on the internet does not, so ALL_TRUSTED is switched off: its -1 would hide
// a point and it silences the rules that exclude trusted mail.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvi::test {

struct SpamVerdict {
  double Score = 0;
  std::vector<std::pair<std::string, double>> Rules; // name, points
  std::string Report;                                // SpamAssassin's table of the rules
};

class SpamAssassin {
public:
  static constexpr const char* kProgram = "/usr/bin/spamassassin";
  static constexpr const char* kRules = "/usr/share/spamassassin";

  // `folder` becomes its home and holds its settings.
  explicit SpamAssassin(const std::filesystem::path& folder) : Folder_(folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "site");
    std::ofstream pre(folder / "site" / "init.pre");
    for (const char* plugin :
         {"Check", "HTTPSMismatch", "URIDetail", "BodyEval", "HTMLEval", "HeaderEval", "MIMEEval", "RelayEval",
          "URIEval", "WLBLEval", "VBounce", "ImageInfo", "FreeMail", "MIMEHeader", "ReplaceTags", "WelcomeListSubject"})
      pre << "loadplugin Mail::SpamAssassin::Plugin::" << plugin << "\n";
    std::ofstream(folder / "site" / "local.cf") << "use_bayes 0\nbayes_auto_learn 0\nscore ALL_TRUSTED 0\n";
    std::ofstream(folder / "user_prefs") << "";
  }

  // Whether the program and Debian's rules are there.
  static bool Installed() {
    return std::filesystem::exists(kProgram) && std::filesystem::exists(std::string(kRules) + "/50_scores.cf");
  }

  // One verdict per file, in order, from one run (its start-up takes most of the time);
  // empty when the run did not give one for each, with its output in Errors().
  std::vector<SpamVerdict> Check(const std::vector<std::filesystem::path>& files) {
    const std::string home = Folder_.string();
    std::string command = "env -i PATH=/usr/bin:/bin LC_ALL=C HOME='" + home + "' " + kProgram + " -L -t -x -C " +
                          kRules + " --siteconfigpath='" + home + "/site' -p '" + home + "/user_prefs'";
    for (const auto& file : files)
      command += " '" + file.string() + "'";
    command += " 2>'" + home + "/stderr.txt'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
      ::pclose(pipe);
    }
    std::ifstream err(Folder_ / "stderr.txt");
    Errors_ = std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::vector<SpamVerdict> verdicts = Parse(out);
    if (verdicts.size() != files.size()) {
      Errors_ +=
          "\n" + std::to_string(verdicts.size()) + " reports for " + std::to_string(files.size()) + " files:\n" + out;
      verdicts.clear();
    }
    return verdicts;
  }

  const std::string& Errors() const { return Errors_; }

private:
  // Each message comes back followed by its report: "Content analysis details: (S points,
  // R required)", then the rules' table up to an empty line.
  static std::vector<SpamVerdict> Parse(const std::string& out) {
    static const std::regex kHead(R"(Content analysis details:\s+\((-?[0-9.]+) points)");
    static const std::regex kRule(R"(^\s*(-?[0-9]+\.[0-9]+)\s+([A-Z0-9_]+)\s)");
    std::vector<SpamVerdict> verdicts;
    std::istringstream lines(out);
    std::string line;
    enum { Outside, Head, Table } at = Outside;
    while (std::getline(lines, line)) {
      std::smatch match;
      if (std::regex_search(line, match, kHead)) {
        verdicts.push_back({std::stod(match[1]), {}, line + "\n"});
        at = Head;
        continue;
      }
      if (at == Outside)
        continue;
      if (at == Table && line.empty()) {
        at = Outside;
        continue;
      }
      verdicts.back().Report += line + "\n";
      if (line.rfind("----", 0) == 0)
        at = Table;
      else if (at == Table && std::regex_search(line, match, kRule))
        verdicts.back().Rules.emplace_back(match[2], std::stod(match[1]));
    }
    return verdicts;
  }

  std::filesystem::path Folder_;
  std::string Errors_;
};

} // namespace quorvi::test
