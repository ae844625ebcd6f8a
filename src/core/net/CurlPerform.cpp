#include "core/net/CurlPerform.h"

#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace quorvi::net {
namespace {

// The longest wait when libcurl names a longer one: its timers are the fallback that
// the known misses fall to.
constexpr long kLongestWaitMs = 5;
// After this many wake-ups for a control reply libcurl does not read yet, the control
// connection is left to libcurl until the transfer ends.
constexpr int kUnreadControlWakeups = 8;
// libcurl sometimes names neither a socket nor a timer when it only needs to be called
// again; after this many such turns it gets the longest wait.
constexpr int kTurnsWithoutSockets = 8;

std::recursive_mutex& ShareLock() {
  static std::recursive_mutex lock;
  return lock;
}

void Lock(CURL*, curl_lock_data, curl_lock_access, void*) {
  ShareLock().lock();
}

void Unlock(CURL*, curl_lock_data, void*) {
  ShareLock().unlock();
}

CURLcode FromMultiCode(CURLMcode code) {
  return code == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
}

// Whether libcurl waits on any socket at all.
bool WaitsOnSockets(CURLM* multi) {
  fd_set read, write, error;
  FD_ZERO(&read);
  FD_ZERO(&write);
  FD_ZERO(&error);
  int highest = -1;
  // Sockets beyond select's range are not listed: count them as waited on.
  return curl_multi_fdset(multi, &read, &write, &error, &highest) != CURLM_OK || highest >= 0;
}

} // namespace

CurlRunner::CurlRunner() : Multi_(NewCurlMulti()) {}

void CurlRunner::Attach(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &CurlRunner::OpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &CurlRunner::CloseSocket);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

curl_socket_t CurlRunner::OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket != CURL_SOCKET_BAD)
    static_cast<CurlRunner*>(self)->Sockets_.push_back(socket);
  return socket;
}

int CurlRunner::CloseSocket(void* self, curl_socket_t socket) {
  auto& sockets = static_cast<CurlRunner*>(self)->Sockets_;
  sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
  return ::close(socket);
}

CURLcode CurlRunner::Perform(CURL* easy) {
  CURLM* multi = Multi_.get();
  CURLMcode code = curl_multi_add_handle(multi, easy);
  if (code != CURLM_OK)
    return FromMultiCode(code);
  int unreadControl = 0;
  int withoutSockets = 0;
  for (int running = 1;;) {
    code = curl_multi_perform(multi, &running);
    if (code != CURLM_OK || running == 0)
      break;
    long wait = -1;
    curl_multi_timeout(multi, &wait);
    withoutSockets = WaitsOnSockets(multi) ? 0 : withoutSockets + 1;
    if (withoutSockets > 0 && withoutSockets <= kTurnsWithoutSockets)
      wait = 0;
    else if (wait < 0 || wait > kLongestWaitMs)
      wait = kLongestWaitMs;
    curl_waitfd control{Sockets_.empty() ? CURL_SOCKET_BAD : Sockets_.front(), CURL_WAIT_POLLIN, 0};
    const bool watchControl = control.fd != CURL_SOCKET_BAD && unreadControl < kUnreadControlWakeups;
    int ready = 0;
    code = curl_multi_poll(multi, &control, watchControl ? 1 : 0, static_cast<int>(wait), &ready);
    if (code != CURLM_OK)
      break;
    unreadControl = control.revents && ready == 1 ? unreadControl + 1 : 0;
  }
  CURLcode result = code == CURLM_OK ? CURLE_FAILED_INIT : FromMultiCode(code);
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi, &queued))
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy && code == CURLM_OK)
      result = message->data.result;
  curl_multi_remove_handle(multi, easy);
  return result;
}

CURLSH* SharedTlsSessions() {
  // Never freed: handles may still point at it while the process ends.
  static CURLSH* const share = [] {
    CURLSH* s = curl_share_init();
    if (!s)
      throw std::bad_alloc();
    curl_share_setopt(s, CURLSHOPT_LOCKFUNC, &Lock);
    curl_share_setopt(s, CURLSHOPT_UNLOCKFUNC, &Unlock);
    curl_share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    return s;
  }();
  return share;
}

} // namespace quorvi::net
