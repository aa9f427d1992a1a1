/*
 * Holds the backend-independent helpers of the transport: a scheme check that every backend runs
 * before a transfer, and readable names for errors in log messages.
 */
#include "transport/transport.h"

#include <cctype>

namespace velmora::transport {

bool isHttpUrl(const std::string& url) {
  auto hasPrefix = [&](const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
      if (i >= url.size() ||
          std::tolower(static_cast<unsigned char>(url[i])) != static_cast<unsigned char>(prefix[i]))
        return false;
    }
    return url.size() > i;  // something after the scheme
  };
  return hasPrefix("http://") || hasPrefix("https://");
}

const char* errorName(Error error) {
  switch (error) {
    case Error::None:
      return "none";
    case Error::BadUrl:
      return "bad url";
    case Error::Connect:
      return "connect";
    case Error::Timeout:
      return "timeout";
    case Error::TooLarge:
      return "too large";
    case Error::Aborted:
      return "aborted";
    case Error::Truncated:
      return "truncated";
    case Error::Failed:
      break;
  }
  return "failed";
}

}  // namespace velmora::transport
