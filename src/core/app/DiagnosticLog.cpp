/*
 * Appends lines to the file that UseDiagnosticLog chooses; until then LogDiagnostic drops them.
 * One mutex guards both the path and the rotate-and-append step, so two threads cannot rotate the
 * file at once.
 */
#include "core/app/DiagnosticLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <string>

namespace quorvi::app {

namespace {

constexpr size_t kMaxLineBytes = 1000;

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::filesystem::path& LogFile() {
  static std::filesystem::path file;
  return file;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

} // namespace

void UseDiagnosticLog(const std::filesystem::path& file) {
  const std::lock_guard lock(LogMutex());
  LogFile() = file;
}

std::filesystem::path DiagnosticLogFile() {
  const std::lock_guard lock(LogMutex());
  return LogFile();
}

void LogDiagnostic(std::string_view source, std::string_view text) {
  std::string line = Timestamp() + " " + std::string(source) + " ";
  for (const char c : text.substr(0, kMaxLineBytes))
    line += c == '\r' || c == '\n' ? ' ' : c;
  line += '\n';
  const std::lock_guard lock(LogMutex());
  const std::filesystem::path& file = LogFile();
  if (file.empty())
    return;
  std::error_code ec;
  // file_size returns the largest value on error, so a log not yet there would look full; !ec
  // keeps it from being renamed. The rename replaces an older ".1".
  if (std::filesystem::file_size(file, ec) >= kDiagnosticLogLimit && !ec) {
    std::filesystem::path older = file;
    older += ".1";
    std::filesystem::rename(file, older, ec);
  }
  // Opened anew for each line, after a possible rename, so O_CREAT starts the new file; 0600 keeps
  // it to the user even without the umask.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  static_cast<void>(written); // a short write loses one line of a log, nothing else
  ::close(fd);
}

} // namespace quorvi::app
