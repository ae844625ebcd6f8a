/*
 * Creates libcurl handles and builds the URLs given to them. Both factories run the global
 * initialisation first and keep its result, so a failure there is thrown again on each later call.
 * ServerUrl answers unusable parts with an empty string, while the other functions raise bad_alloc
 * when libcurl returns null.
 */
#include "core/net/CurlHandles.h"

#include <charconv>
#include <new>
#include <stdexcept>

namespace quorvi::net {

void CurlSlist::Append(const std::string& line) {
  // Only the first append yields a new head. Later ones return the pointer List_ already owns, and
  // resetting to it would free the list still in use.
  curl_slist* head = curl_slist_append(List_.get(), line.c_str());
  if (!head)
    throw std::bad_alloc();
  if (!List_)
    List_.reset(head);
}

namespace {

void InitialiseOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK)
    throw std::runtime_error(std::string("libcurl: ") + curl_easy_strerror(init));
}

} // namespace

CurlEasy NewCurlEasy() {
  InitialiseOnce();
  CurlEasy handle(curl_easy_init());
  if (!handle)
    throw std::bad_alloc();
  return handle;
}

CurlMulti NewCurlMulti() {
  InitialiseOnce();
  CurlMulti handle(curl_multi_init());
  if (!handle)
    throw std::bad_alloc();
  return handle;
}

std::string ServerUrl(const char* scheme, const std::string& host, const std::string& port, const std::string& path) {
  int portNumber = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), portNumber);
  // from_chars stops at the first character that is no digit, so "21x" parses as 21 but is refused
  // because the end was not reached.
  if (ec != std::errc() || end != port.data() + port.size() || portNumber <= 0 || portNumber > 65535)
    return {};
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      (!path.empty() && curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK))
    return {};
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
    return {};
  std::string out = text;
  curl_free(text);
  return out;
}

std::string EscapeUrlPath(const std::string& path) {
  std::string out;
  size_t start = 0;
  // An empty segment adds nothing but its slash stays: "a//b c" becomes "a//b%20c".
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, slash - start);
    if (!segment.empty()) {
      std::unique_ptr<char, decltype(&curl_free)> escaped(
          curl_easy_escape(nullptr, segment.c_str(), static_cast<int>(segment.size())), curl_free);
      if (!escaped)
        throw std::bad_alloc();
      out += escaped.get();
    }
    if (slash < path.size())
      out += '/';
    start = slash + 1;
  }
  return out;
}

} // namespace quorvi::net
