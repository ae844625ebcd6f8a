#pragma once
// Running one libcurl transfer to its end, and what transfers share across handles.
//
// Threading: a CurlRunner and its multi handle are used by one thread at a time. The
// shared TLS sessions may be used from any thread.
#include "core/net/CurlHandles.h"

#include <vector>

namespace quorvi::net {

// Runs an easy handle's transfers through a multi handle of its own, which keeps the
// connection from one transfer to the next (freeing the runner closes it).
//
// It waits where libcurl's own wait is known to sleep through a reply: while an FTPS
// data connection is being set up, libcurl 7.88 watches only the data socket (the
// control connection's answer then waits for a 200 ms timer) or no socket at all (up
// to a second), once or twice per file. The runner also watches the control connection
// and never waits long for nothing.
class CurlRunner {
public:
  CurlRunner();
  // Sets the socket callbacks the runner needs; again after every curl_easy_reset.
  void Attach(CURL* easy);
  // curl_easy_perform for `easy`, attached before.
  CURLcode Perform(CURL* easy);

private:
  static curl_socket_t OpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int CloseSocket(void* self, curl_socket_t socket);

  // Open sockets, oldest first: for FTP the first is the control connection. Declared
  // before the multi handle, which closes its connections through CloseSocket.
  std::vector<curl_socket_t> Sockets_;
  CurlMulti Multi_;
};

// One cache of TLS sessions for every handle, so that a new login to the same server
// resumes the session instead of a full handshake.
CURLSH* SharedTlsSessions();

} // namespace quorvi::net
