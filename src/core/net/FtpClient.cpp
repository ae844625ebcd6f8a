/*
 * Runs FTP operations on one libcurl easy handle, driven by a CurlRunner that keeps the connection
 * open between them. An operation refuses to start while Busy_ is set, then refills the handle's
 * options through Configure, sets a URL and calls Perform, which turns the outcome into LastError_
 * and may clear LoggedIn_. Downloads and listings go through Transfer and WriteCallback, with a
 * Sink saying where the bytes go. The working folder lives in WorkingDir_ and is put into each
 * URL, so a login has to come first and starts again at the login folder.
 */
#include "core/net/FtpClient.h"

#include "core/app/DiagnosticLog.h"
#include "core/app/StudioSettings.h"
#include "core/files/AtomicWrite.h"
#include "core/files/Win1252.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <system_error>
#include <unistd.h>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

// "421 ... Please reconnect using TLS" (pure-ftpd), "550 SSL/TLS required on the control
// channel" (ProFTPD, pyftpdlib), "534 ..." and the like.
bool AsksForTls(const std::string& reply) {
  // A positive reply that merely mentions TLS is no demand for it, so only 421 and the 5xx
  // refusals are searched.
  if (reply.size() < 4 || !(reply.starts_with("421") || reply[0] == '5'))
    return false;
  std::string upper = reply;
  for (char& ch : upper)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper.find("TLS") != std::string::npos || upper.find("SSL") != std::string::npos;
}

constexpr long kBufferSize = 256 * 1024;
// 16 MiB; a longer listing fails the transfer instead of filling memory.
constexpr int64_t kListingLimit = 16 << 20;

// The folder after applying `change` to `current`; both relative to the login folder.
std::string JoinFolder(const std::string& current, const std::string& change) {
  std::vector<std::string> parts;
  auto add = [&](const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = std::min(path.find('/', start), path.size());
      const std::string segment = path.substr(start, slash - start);
      // At the login folder ".." is dropped without an error, so the result never climbs above it.
      if (segment == "..") {
        if (!parts.empty())
          parts.pop_back();
      } else if (!segment.empty() && segment != ".") {
        parts.push_back(segment);
      }
      start = slash + 1;
    }
  };
  // A change that starts with a slash ignores the current folder: from "a/b", "../c" gives "a/c"
  // and "/c" gives "c".
  if (change.empty() || change[0] != '/')
    add(current);
  add(change);
  std::string out;
  for (const auto& part : parts)
    out += (out.empty() ? "" : "/") + part;
  return out;
}

// Tells Perform which failures end the login. Other codes, such as the one for a missing file,
// keep LoggedIn_ set, and libcurl opens a new connection by itself if the old one has gone.
bool LosesSession(CURLcode rc) {
  switch (rc) {
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
  case CURLE_LOGIN_DENIED:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_USE_SSL_FAILED:
  case CURLE_URL_MALFORMAT: return true;
  default: return false;
  }
}

// libcurl before 8.0 opens the active data connection without its TLS layer, so no
// file ever arrives in that mode.
bool ActiveTlsWorks() {
  // The initialiser runs once per process, so the notice is logged once. libcurl packs its version
  // as one byte per part, which makes 0x080000 version 8.0.0.
  static const bool works = [] {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const bool ok = info->version_num >= 0x080000;
    if (!ok)
      std::clog << "FTP: libcurl " << info->version << " cannot encrypt active data connections; "
                << "passive mode is used with TLS\n";
    return ok;
  }();
  return works;
}

// Owns one descriptor. Close can be called early to learn whether closing succeeded; Fd_ becomes
// -1 even on failure, because Linux releases the number anyway and a second close could hit a
// descriptor opened since.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : Fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return Fd_; }
  bool Close() {
    const bool ok = Fd_ < 0 || ::close(Fd_) == 0;
    Fd_ = -1;
    return ok;
  }

private:
  int Fd_;
};

} // namespace

// Receives the bytes of one data transfer: into memory (with a limit) or into a file.
struct TServizioFTP::Sink {
  std::string ExpectedSize() const { return KnownSize >= 0 ? std::to_string(KnownSize) : Client->ExpectedSize(); }

  // Set by Transfer, so that the static callback can reach the abort flag, the tap and the hook.
  TServizioFTP* Client = nullptr;
  // Null sends the bytes to Fd instead, and Limit is then not applied.
  std::vector<uint8_t>* Memory = nullptr;
  int64_t Limit = 0;
  int64_t KnownSize = -1; // the caller's; libcurl then asks no SIZE
  // Counts each block before it is stored, so after a failed transfer it can exceed what was kept.
  int64_t Received = 0;
  int Fd = -1;
  bool Report = true;
  // Stays false for an empty file, because no block arrives; Transfer then makes the report
  // itself.
  bool Connected = false;
  // Kept apart because libcurl reports only that the callback failed, not why.
  int WriteErrno = 0;
};

// Marks the client busy for the length of one operation.
class TServizioFTP::BusyScope {
public:
  explicit BusyScope(bool& busy) : Busy_(busy) { Busy_ = true; }
  ~BusyScope() { Busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& Busy_;
};

// The hook, the tap and the cancel check run in the middle of a transfer and could call back into
// this client. Resetting the handle or replacing a running callback at that point would break the
// transfer, so such calls are turned away. The flag is a plain bool: it stops re-entry and does
// not serialise threads.
bool TServizioFTP::RefusedWhileBusy() {
  if (!Busy_)
    return false;
  LastError_ = "another operation is still running on this connection";
  return true;
}

FtpOptions FtpOptionsFrom(const app::StudioSettings& settings) {
  FtpOptions options;
  options.ConnectTimeoutSeconds = settings.ConnectTimeoutSeconds;
  options.StallTimeoutSeconds = settings.StallTimeoutSeconds;
  options.MetadataTimeoutSeconds = settings.MetadataTimeoutSeconds;
  options.Tls = settings.FtpTls;
  options.CaBundle = settings.CaBundle;
  // Compared without regard to case; any other value, an empty one included, sends names as UTF-8.
  std::string encoding = settings.ServerEncoding;
  for (char& ch : encoding)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  options.Windows1252Names = encoding == "windows-1252" || encoding == "cp1252";
  return options;
}

TServizioFTP::TServizioFTP(FtpOptions options)
    : Options_(std::move(options)), Curl_(NewCurlEasy()), Runner_(std::make_unique<CurlRunner>()) {}

TServizioFTP::~TServizioFTP() = default;

// The open connection belongs to the old server, so it is closed first and a new Login is needed
// afterwards.
void TServizioFTP::SetEndpoint(FtpEndpoint endpoint) {
  if (RefusedWhileBusy())
    return;
  if (LoggedIn_)
    Disconnect();
  Endpoint_ = std::move(endpoint);
}

// Passive mode is used when the endpoint asks for it, and forced under TLS when this libcurl
// cannot encrypt active data connections.
bool TServizioFTP::PassiveInUse() const {
  return Endpoint_.Passive || (Options_.Tls && !ActiveTlsWorks());
}

// The trailing slash makes libcurl treat the path as a folder to enter rather than a file. Names
// are converted before escaping, so the percent codes carry the server's own bytes: "è" becomes
// %E8 with Windows-1252 names and %C3%A8 otherwise. An empty path gives "/", the login folder.
std::string TServizioFTP::Url(const std::string& path, bool folder) const {
  std::string escaped = EscapeUrlPath(Options_.Windows1252Names ? files::Utf8ToWin1252(path) : path);
  if (folder && !escaped.empty())
    escaped += '/';
  return ServerUrl("ftp", Endpoint_.Host, Endpoint_.Port, "/" + escaped);
}

// The options every operation starts from; `deadline` bounds the whole operation.
// Resetting keeps the open connection.
void TServizioFTP::Configure(bool deadline) {
  CURL* c = Curl_.get();
  // The reset also drops the socket callbacks, the URL and the pointer to the last Sink. Hence the
  // Attach below, and hence callers set their own options only after Configure.
  curl_easy_reset(c);
  // Cleared for each operation, so an abort set before this point does not carry over.
  Aborted_ = false;
  Cancelled_ = false;
  ErrorBuffer_[0] = '\0';
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, ErrorBuffer_);
  // Keeps libcurl from using signals for its timeouts, which would disturb the other threads of
  // the process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_SHARE, SharedTlsSessions());
  Runner_->Attach(c);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Options_.ConnectTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(Options_.StallTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, Options_.ConnectTimeoutSeconds * 1000L);
  // Ends a transfer that stays below one byte per second for the stall time, however long the
  // whole transfer takes.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Options_.StallTimeoutSeconds));
  // 0 means no total limit. Transfer gets false for files, since a large one may take long as long
  // as it keeps moving.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, deadline ? static_cast<long>(Options_.MetadataTimeoutSeconds) : 0L);
  // Without this libcurl would not call ProgressCallback, and a wait without data could not be
  // cancelled.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TServizioFTP::ProgressCallback);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBufferSize);
  // "-" selects active mode with the machine's own address; null selects passive mode.
  curl_easy_setopt(c, CURLOPT_FTPPORT, PassiveInUse() ? nullptr : "-");
  if (!Endpoint_.User.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, Endpoint_.User.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Endpoint_.Password.c_str());
  }
  // CURLUSESSL_ALL demands TLS on the control and data connections and fails rather than falling
  // back to plain FTP. The certificate chain and the host name are both checked; an empty CaBundle
  // leaves libcurl's default certificates in use.
  if (Options_.Tls) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Options_.CaBundle.empty())
      curl_easy_setopt(c, CURLOPT_CAINFO, Options_.CaBundle.c_str());
  }
  // libcurl would otherwise write received data to standard output. Transfer puts WriteCallback in
  // its place.
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TServizioFTP::DiscardCallback);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TServizioFTP::ReplyCallback);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
}

// Called for each reply line, so LastReply_ ends as the last line the server sent, which
// AsksForTls then examines. The kept text is cut to 512 bytes, but the full count must be returned
// or libcurl fails the transfer.
size_t TServizioFTP::ReplyCallback(char* data, size_t size, size_t count, void* self) {
  std::string& reply = static_cast<TServizioFTP*>(self)->LastReply_;
  reply.assign(data, std::min<size_t>(size * count, 512));
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
    reply.pop_back();
  return size * count;
}

void TServizioFTP::LogStep(const char* what, const std::string& result) {
  long reply = 0;
  // Stays 0 when the server sent no reply code, so reply=0 in the log points to a failure before
  // any answer.
  curl_easy_getinfo(Curl_.get(), CURLINFO_RESPONSE_CODE, &reply);
  app::LogDiagnostic("ftp", Endpoint_.Host + ":" + Endpoint_.Port + (Options_.Tls ? " tls " : " plain ") + what +
                                " reply=" + std::to_string(reply) + " " + result);
}

bool TServizioFTP::Perform(const char* what) {
  ErrorBuffer_[0] = '\0';
  LastReply_.clear();
  ServerRequiresTls_ = false;
  const CURLcode rc = Runner_->Perform(Curl_.get());
  if (rc == CURLE_OK) {
    LastError_.clear();
    return true;
  }
  // Checked before the libcurl code, because a cancelled transfer looks there like any callback
  // failure. It is not logged and leaves the login as it is.
  if (Cancelled_) {
    LastError_ = std::string(what) + ": cancelled";
    return false;
  }
  // The code's own text names the cause; the buffer only adds detail when it has some.
  LastError_ = std::string(what) + ": " + curl_easy_strerror(rc);
  // The detail is left out when the message already contains it.
  if (ErrorBuffer_[0] && LastError_.find(ErrorBuffer_) == std::string::npos)
    LastError_ += std::string(" (") + ErrorBuffer_ + ")";
  // Only a plain connection can be asked to switch to TLS. The server's own reply then replaces
  // libcurl's more general text.
  ServerRequiresTls_ = !Options_.Tls && AsksForTls(LastReply_);
  if (ServerRequiresTls_)
    LastError_ = std::string(what) + ": the server requires a secure connection (TLS): " + LastReply_;
  LogStep(what, std::string(ServerRequiresTls_ ? "failed class=tls-required" : "failed") +
                    " curl=" + std::to_string(static_cast<int>(rc)) + " " + LastError_);
  if (LosesSession(rc))
    LoggedIn_ = false;
  return false;
}

// libcurl calls this during waits too, so an operation can be cancelled while no data flows. A
// non-zero result stops the transfer, and Cancelled_ lets Perform tell that from a failure.
int TServizioFTP::ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& client = *static_cast<TServizioFTP*>(user);
  bool cancel = client.Aborted_;
  try {
    cancel = cancel || (client.CancelCheck_ && client.CancelCheck_());
  } catch (...) {
    cancel = true; // nothing may cross libcurl
  }
  client.Cancelled_ = cancel;
  return cancel ? 1 : 0;
}

size_t TServizioFTP::DiscardCallback(char*, size_t size, size_t count, void*) {
  return size * count;
}

// Any result other than the block's size makes libcurl end the transfer with a write error. An
// abort is recorded in Cancelled_ and a disk error in WriteErrno, where Perform and Transfer find
// them.
size_t TServizioFTP::WriteCallback(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink.Client->Aborted_) {
    sink.Client->Cancelled_ = true;
    return 0;
  }
  // Reported with the first block rather than at login, because the size is known by then.
  if (sink.Report && !sink.Connected) {
    sink.Connected = true;
    sink.Client->Report(FtpStatus::Connected, sink.ExpectedSize());
  }
  sink.Received += static_cast<int64_t>(bytes);
  if (sink.Memory) {
    // MAXFILESIZE only helps when the size is known beforehand, so the limit is enforced on the
    // bytes that really arrive as well.
    if (static_cast<int64_t>(sink.Memory->size() + bytes) > sink.Limit)
      return 0;
    sink.Memory->insert(sink.Memory->end(), data, data + bytes);
  } else {
    // write may take only part of the block, so it continues from there and repeats after a
    // signal. A result of 0 sets no errno and is recorded as EIO.
    for (size_t done = 0; done < bytes;) {
      const ssize_t n = ::write(sink.Fd, data + done, bytes - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        sink.WriteErrno = n < 0 ? errno : EIO;
        return 0;
      }
      done += static_cast<size_t>(n);
    }
  }
  // The tap sees a block only once it has been stored.
  if (sink.Client->DataTap_)
    sink.Client->DataTap_({reinterpret_cast<const uint8_t*>(data), bytes});
  // The value is the size of this block, not a running total: blocks of 1000 and 500 bytes are
  // reported as "1000" and "500".
  if (sink.Report)
    sink.Client->Report(FtpStatus::ReadCount, std::to_string(bytes));
  // Checked again, because Aborted_ may have been set during the write, the tap or the hook.
  if (sink.Client->Aborted_) {
    sink.Client->Cancelled_ = true;
    return 0;
  }
  return bytes;
}

void TServizioFTP::SetDataTap(FtpDataTap tap) {
  if (!RefusedWhileBusy())
    DataTap_ = std::move(tap);
}

void TServizioFTP::SetStatusHook(FtpStatusHook hook) {
  // The running operation may be inside the old hook.
  if (!RefusedWhileBusy())
    Hook_ = std::move(hook);
}

// libcurl asks SIZE before it retrieves a file.
std::string TServizioFTP::ExpectedSize() const {
  curl_off_t size = -1;
  // An unknown size gives an empty text, which keeps it distinct from "0" for an empty file.
  if (curl_easy_getinfo(Curl_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0)
    return {};
  return std::to_string(size);
}

void TServizioFTP::SetCancelCheck(FtpCancelCheck check) {
  if (!RefusedWhileBusy())
    CancelCheck_ = std::move(check);
}

void TServizioFTP::Report(FtpStatus reason, const std::string& value) {
  if (Hook_)
    Hook_(reason, value);
}

// The common path of Retrieve, RetrieveFile and List. The caller holds the BusyScope and has
// filled in Memory or Fd.
bool TServizioFTP::Transfer(const std::string& url, Sink& sink, bool deadline) {
  if (!LoggedIn_) {
    LastError_ = "not logged in";
    return false;
  }
  Configure(deadline);
  sink.Client = this;
  curl_easy_setopt(Curl_.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(Curl_.get(), CURLOPT_WRITEFUNCTION, &TServizioFTP::WriteCallback);
  // The handle keeps only the sink's address, so the sink must outlive Perform; the next Configure
  // removes the pointer.
  curl_easy_setopt(Curl_.get(), CURLOPT_WRITEDATA, &sink);
  // Lets libcurl refuse a file whose announced size is too large before any data is sent.
  if (sink.Memory)
    curl_easy_setopt(Curl_.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.Limit));
  if (sink.KnownSize >= 0)
    curl_easy_setopt(Curl_.get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  bool ok = !url.empty() && Perform(deadline ? "listing" : "retrieve");
  // With a KnownSize of 1000 and 900 bytes received, a transfer libcurl calls complete still
  // fails, with "retrieve: 900 of 1000 bytes arrived".
  if (ok && sink.KnownSize >= 0 && sink.Received != sink.KnownSize) {
    // Without its own SIZE libcurl cannot tell a cut transfer from a whole one.
    LastError_ = "retrieve: ";
    LastError_ += std::to_string(sink.Received) + " of " + std::to_string(sink.KnownSize) + " bytes arrived";
    ok = false;
  }
  if (ok && sink.Report && !sink.Connected)
    Report(FtpStatus::Connected, sink.ExpectedSize());
  if (!ok) {
    // An empty URL never reached Perform, so LastError_ would still hold an older text. A disk
    // error replaces libcurl's message because it names the real cause.
    if (url.empty())
      LastError_ = "invalid host, port or name";
    else if (sink.WriteErrno)
      LastError_ = "retrieve: " + std::generic_category().message(sink.WriteErrno);
    if (sink.Report)
      Report(FtpStatus::Error, LastError_);
  }
  return ok;
}

bool TServizioFTP::Login() {
  if (RefusedWhileBusy())
    return false;
  BusyScope busy(Busy_);
  return Connect();
}

// Login without the busy check, for NoOp, which already holds Busy_ and would be refused by Login.
bool TServizioFTP::Connect() {
  // libcurl would otherwise reuse the open connection, and the new login would not be tried at
  // all.
  if (LoggedIn_)
    Disconnect();
  WorkingDir_.clear();
  const std::string url = Url("", true);
  if (url.empty()) {
    LastError_ = "invalid host or port";
    return false;
  }
  Configure();
  curl_easy_setopt(Curl_.get(), CURLOPT_URL, url.c_str());
  // With a folder URL and no body, libcurl logs in and enters the folder without opening a data
  // connection.
  curl_easy_setopt(Curl_.get(), CURLOPT_NOBODY, 1L);
  LoggedIn_ = Perform("login");
  if (LoggedIn_)
    LogStep("login", "ok");
  return LoggedIn_;
}

void TServizioFTP::Logout() {
  if (!RefusedWhileBusy())
    Disconnect();
}

// Also forgets the working folder; a caller that wants to return to it must save WorkingDir_
// first, as NoOp does.
void TServizioFTP::Disconnect() {
  // Freeing the runner closes the cached connection with QUIT.
  Runner_ = std::make_unique<CurlRunner>();
  Curl_ = NewCurlEasy();
  LoggedIn_ = false;
  WorkingDir_.clear();
}

// True means the session is usable, even if it had to be opened anew. There is one reconnection at
// most, and a failure after it leaves the client logged out.
bool TServizioFTP::NoOp() {
  if (RefusedWhileBusy())
    return false;
  BusyScope busy(Busy_);
  if (!LoggedIn_)
    return false;
  if (SendNoOp())
    return true;
  // A cancelled NOOP says nothing about the connection, so no new login follows.
  if (Cancelled_)
    return false;
  // Servers close idle connections (421); one new login, in the same folder.
  const std::string folder = WorkingDir_;
  if (!Connect())
    return false;
  // Connect cleared the folder. The second NOOP carries it in its URL, so success also shows that
  // the folder can still be entered.
  WorkingDir_ = folder;
  if (SendNoOp())
    return true;
  Disconnect();
  return false;
}

bool TServizioFTP::SendNoOp() {
  Configure();
  // libcurl does not copy the list, so it must live until Perform returns.
  CurlSlist commands;
  commands.Append("NOOP");
  curl_easy_setopt(Curl_.get(), CURLOPT_URL, Url(WorkingDir_, true).c_str());
  curl_easy_setopt(Curl_.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(Curl_.get(), CURLOPT_QUOTE, commands.get());
  return Perform("noop");
}

bool TServizioFTP::ChangeWorkingDir(const std::string& folder) {
  if (RefusedWhileBusy())
    return false;
  BusyScope busy(Busy_);
  if (!LoggedIn_)
    return false;
  const std::string target = JoinFolder(WorkingDir_, folder);
  Configure();
  curl_easy_setopt(Curl_.get(), CURLOPT_URL, Url(target, true).c_str());
  curl_easy_setopt(Curl_.get(), CURLOPT_NOBODY, 1L);
  if (!Perform("cwd"))
    return false;
  // Changed only after the server has accepted the folder; a failure leaves the former one in
  // force.
  WorkingDir_ = target;
  return true;
}

// -1 stands for a refusal, a missing login, a failed request and a size the server does not give;
// 0 is an empty file.
int64_t TServizioFTP::FileSize(const std::string& remoteName) {
  if (RefusedWhileBusy())
    return -1;
  BusyScope busy(Busy_);
  if (!LoggedIn_)
    return -1;
  Configure();
  curl_easy_setopt(Curl_.get(), CURLOPT_URL, Url(JoinFolder(WorkingDir_, remoteName), false).c_str());
  curl_easy_setopt(Curl_.get(), CURLOPT_NOBODY, 1L);
  if (!Perform("size"))
    return -1;
  curl_off_t size = -1;
  if (curl_easy_getinfo(Curl_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
    return -1;
  return size;
}

// An empty file gives an empty vector, and nullopt means failure. A negative knownSize means the
// size is not known.
std::optional<std::vector<uint8_t>> TServizioFTP::Retrieve(const std::string& remoteName, int64_t knownSize) {
  if (RefusedWhileBusy())
    return std::nullopt;
  BusyScope busy(Busy_);
  std::vector<uint8_t> data;
  Sink sink;
  sink.Memory = &data;
  sink.Limit = Options_.MemoryLimit;
  sink.KnownSize = knownSize;
  if (!Transfer(Url(JoinFolder(WorkingDir_, remoteName), false), sink, false))
    return std::nullopt;
  return data;
}

bool TServizioFTP::RetrieveFile(const std::string& remoteName, const fs::path& localFile, int64_t knownSize) {
  if (RefusedWhileBusy())
    return false;
  BusyScope busy(Busy_);
  // The rename keeps the old file whole through a failed or cut transfer. The copy is not
  // synced to disk: it can be fetched again.
  files::AtomicFile replacement(localFile, files::Durability::Cached);
  const fs::path& partial = replacement.TempPath();
  // Declared after the replacement, so an early return closes the descriptor before the
  // replacement is destroyed.
  FileDescriptor fd(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    LastError_ = "cannot write " + partial.string() + ": " + std::generic_category().message(errno);
    Report(FtpStatus::Error, LastError_);
    return false;
  }
  Sink sink;
  sink.Fd = fd.get();
  sink.KnownSize = knownSize;
  if (!Transfer(Url(JoinFolder(WorkingDir_, remoteName), false), sink, false))
    return false;
  // Closing can bring up a write error held back until then, so it is checked before the new file
  // takes the old one's place.
  if (!fd.Close()) {
    LastError_ = "cannot write " + localFile.string() + ": " + std::generic_category().message(errno);
    Report(FtpStatus::Error, LastError_);
    return false;
  }
  if (!replacement.Commit()) {
    LastError_ = "cannot write " + replacement.Error();
    Report(FtpStatus::Error, LastError_);
    return false;
  }
  return true;
}

std::optional<std::vector<FtpListItem>> TServizioFTP::List(const std::string& folder) {
  if (RefusedWhileBusy())
    return std::nullopt;
  BusyScope busy(Busy_);
  std::vector<uint8_t> text;
  Sink sink;
  sink.Memory = &text;
  sink.Limit = kListingLimit;
  sink.Report = false;
  // The deadline bounds the whole listing by the metadata timeout, unlike file transfers.
  if (!Transfer(Url(JoinFolder(WorkingDir_, folder), true), sink, true))
    return std::nullopt;
  auto items = ParseFtpListing(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  // Converted after parsing, so ParseFtpListing works on the bytes as the server sent them.
  for (FtpListItem& item : items)
    item.Name = ListedNameToUtf8(item.Name, Options_.Windows1252Names);
  return items;
}

} // namespace quorvi::net
