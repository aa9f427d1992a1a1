/*
 * Validates entry names for the store layout and chooses a backend from the address scheme,
 * falling back to a local folder path when the address has no scheme.
 */
#include "remote_store.h"

#include <cctype>

namespace velmora::sync {

bool isSafeName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (unsigned char c : name) {
    if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
  }
  return true;
}

namespace {

// The prefix is expected in lower case. A text shorter than the prefix never matches.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
      return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RemoteStore> openRemoteStore(const std::string& address, const std::string& user,
                                             const std::string& password, std::string* why) {
  if (address.empty()) {
    if (why != nullptr) *why = "no address";
    return nullptr;
  }
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
    return makeWebDavStore(address, user, password);
  if (startsWithNoCase(address, "ftp://") || startsWithNoCase(address, "ftps://"))
    return makeFtpStore(address, user, password, why);
  if (startsWithNoCase(address, "file://")) return makeFolderStore(address.substr(7));
  // A text without "://" is taken as a plain folder path.
  if (address.find("://") != std::string::npos) {
    if (why != nullptr) *why = "unsupported address scheme";
    return nullptr;
  }
  return makeFolderStore(address);
}

}  // namespace velmora::sync
