#pragma once
// The FTP client of the program (TServizioFTP): one control connection kept between
// operations, passive or active data connections, optional TLS with the certificate
// verified. Progress of data transfers reaches one hook with the reason codes 5
// (connected, the value being the file's size as the server's SIZE answer gave it, or
// empty: a listing's size of a symbolic link is the link's own), 10 (bytes read, the
// value being the count) and 13 (error).
//
// Threading: an object is used by one thread. The hook runs on that thread, inside the
// operation, and may process pending GUI events. A call that such events make while an
// operation runs is refused (false, -1 or nullopt, LastError() says why) before it
// touches the connection; only Abort() acts. The client must not be destroyed while
// Busy().
#include "core/net/CurlHandles.h"
#include "core/net/CurlPerform.h"
#include "core/net/FtpListing.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::app {
struct StudioSettings;
}

namespace quorvi::net {

enum class FtpStatus { Connected = 5, ReadCount = 10, Error = 13 };
using FtpStatusHook = std::function<void(FtpStatus reason, const std::string& value)>;
// Asked while an operation runs: on every block of data and about once a second while
// the server is silent. It may let pending events run; true ends the operation.
using FtpCancelCheck = std::function<bool()>;
// Sees every block a download receives, in order, once it is stored.
using FtpDataTap = std::function<void(std::span<const uint8_t> block)>;

// Where to log in. An empty user logs in anonymously.
struct FtpEndpoint {
  std::string Host;
  std::string Port = "21";
  std::string User;
  std::string Password;
  bool Passive = true;

  bool operator==(const FtpEndpoint&) const = default;
};

struct FtpOptions {
  int ConnectTimeoutSeconds = 15;  // connecting and logging in
  int StallTimeoutSeconds = 30;    // a silent server or a transfer without a byte
  int MetadataTimeoutSeconds = 60; // the whole of a login, listing, SIZE, CWD or NOOP
  bool Tls = false;                // explicit TLS on control and data connections
  std::string CaBundle;            // empty: the system's certificate store
  int64_t MemoryLimit = 256 << 20; // largest file Retrieve() keeps in memory
  bool Windows1252Names = false;   // the server's names are Windows-1252, not UTF-8

  bool operator==(const FtpOptions&) const = default;
};

FtpOptions FtpOptionsFrom(const app::StudioSettings& settings);

class TServizioFTP {
public:
  explicit TServizioFTP(FtpOptions options = {});
  ~TServizioFTP();
  TServizioFTP(const TServizioFTP&) = delete;
  TServizioFTP& operator=(const TServizioFTP&) = delete;

  // Takes effect at the next Login; a logged-in session is logged out first.
  // Ignored while Busy(), as are SetStatusHook, SetCancelCheck, SetDataTap and Logout.
  void SetEndpoint(FtpEndpoint endpoint);
  const FtpEndpoint& Endpoint() const { return Endpoint_; }
  void SetStatusHook(FtpStatusHook hook);
  // Consulted by every operation until replaced: how the user cancels a long one.
  void SetCancelCheck(FtpCancelCheck check);
  // For checking what arrives while it arrives; empty: none.
  void SetDataTap(FtpDataTap tap);
  // True while an operation runs (its hooks may let events run meanwhile).
  bool Busy() const { return Busy_; }

  bool Login();
  void Logout();
  bool IsLoggedIn() const { return LoggedIn_; }
  // Sends NOOP on the logged-in session: true when the server answers. When it does not
  // (servers close idle connections, often with 421), logs in once more, returns to the
  // working folder and asks again; false, and logged out, when that fails too.
  bool NoOp();
  // Relative folders are taken from the current one, "/x" from the login folder.
  bool ChangeWorkingDir(const std::string& folder);
  const std::string& WorkingDir() const { return WorkingDir_; }

  // -1 when the server cannot tell.
  int64_t FileSize(const std::string& remoteName);
  // The whole file in memory; nullopt on failure or when it exceeds the memory limit.
  // A `knownSize` from a listing or FileSize spares the server a second SIZE; a file
  // that arrives with another length is then a failure.
  std::optional<std::vector<uint8_t>> Retrieve(const std::string& remoteName, int64_t knownSize = -1);
  // Written beside the local file and renamed over it on success; on failure the local
  // file is left as it was.
  bool RetrieveFile(const std::string& remoteName, const std::filesystem::path& localFile, int64_t knownSize = -1);
  // The folder's entries (the working folder when empty); nullopt on failure.
  std::optional<std::vector<FtpListItem>> List(const std::string& folder = "");

  // Passive mode, as asked, or because the libcurl in use cannot encrypt an active data
  // connection (before 8.0 it never does).
  bool PassiveInUse() const;
  // Encryption of the control and data connections of the logged-in session.
  bool IsTlsControl() const { return LoggedIn_ && Options_.Tls; }
  bool IsTlsData() const { return LoggedIn_ && Options_.Tls; }

  // Ends the running operation; it then fails. For the hooks.
  void Abort() { Aborted_ = true; }
  // Whether the last operation ended because of Abort() or the cancel check.
  bool WasCancelled() const { return Cancelled_; }
  // The last failure as text, without credentials.
  const std::string& LastError() const { return LastError_; }
  // The last operation failed because the server takes only secure connections (421
  // or 5xx naming TLS or SSL) while the settings use plain FTP.
  bool ServerRequiresTls() const { return ServerRequiresTls_; }

private:
  struct Sink;
  static size_t WriteCallback(char* data, size_t size, size_t count, void* user);
  static size_t DiscardCallback(char* data, size_t size, size_t count, void* user);
  static int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  class BusyScope;
  bool RefusedWhileBusy();
  void Disconnect();
  bool Connect();
  bool SendNoOp();
  std::string Url(const std::string& path, bool folder) const;
  void Configure(bool deadline = true);
  bool Perform(const char* what);
  // One line of the diagnostic log: the server, the step, its last reply code and result.
  void LogStep(const char* what, const std::string& result);
  static size_t ReplyCallback(char* data, size_t size, size_t count, void* self);
  bool Transfer(const std::string& path, Sink& sink, bool deadline);
  void Report(FtpStatus reason, const std::string& value);
  std::string ExpectedSize() const;

  FtpOptions Options_;
  FtpEndpoint Endpoint_;
  FtpStatusHook Hook_;
  FtpCancelCheck CancelCheck_;
  FtpDataTap DataTap_;
  CurlEasy Curl_;
  std::unique_ptr<CurlRunner> Runner_; // runs Curl_ and keeps its connection between operations
  bool LoggedIn_ = false;
  bool Busy_ = false;
  bool Aborted_ = false;
  bool Cancelled_ = false;
  std::string WorkingDir_;
  std::string LastError_;
  std::string LastReply_; // the server's last reply line, for what a failure means
  bool ServerRequiresTls_ = false;
  char ErrorBuffer_[CURL_ERROR_SIZE] = {};
};

} // namespace quorvi::net
