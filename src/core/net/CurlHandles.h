#pragma once
// Owners for the libcurl handles of the FTP and SMTP clients.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace quorvi::net {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
// Holds the connections of the easy handles it runs, between their transfers too;
// cleaning it up closes them.
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// A string list that grows in place; curl_slist_append returns the head it was given.
class CurlSlist {
public:
  void Append(const std::string& line);
  curl_slist* get() const { return List_.get(); }

private:
  std::unique_ptr<curl_slist, CurlSlistDeleter> List_;
};

// A fresh easy handle; the library is initialised once per process on first use.
CurlEasy NewCurlEasy();
CurlMulti NewCurlMulti();

// scheme://host:port/path built by libcurl's URL parser; empty when the host or port is
// unusable (the port must be a decimal number from 1 to 65535). The path is used as given.
std::string ServerUrl(const char* scheme, const std::string& host, const std::string& port,
                      const std::string& path = {});

// Each path segment percent-encoded, the slashes kept.
std::string EscapeUrlPath(const std::string& path);

} // namespace quorvi::net
