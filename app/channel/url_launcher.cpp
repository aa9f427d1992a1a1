#include "channel/url_launcher.h"

#include <cctype>
#include <string>

#include "channel/method_channel.h"

namespace velmora::app {

void UrlLauncher::launch(std::string_view target) const {
  if (target.empty()) return;
  MethodChannel channel(*messenger_, std::string(kUrlLauncherChannel));
  // The answer (opened or not, or an error) is of no use to anyone.
  channel.invokeMethod("launch", codec::Value(std::string(target)));
}

void UrlLauncher::openPath(std::string_view path) const {
  if (path.empty()) return;
  MethodChannel channel(*messenger_, std::string(kUrlLauncherChannel));
  channel.invokeMethod("openPath", codec::Value(std::string(path)));
}

void UrlLauncher::launchWeb(std::string_view url) const {
  if (isWebAddress(url)) launch(url);
}

bool UrlLauncher::isWebAddress(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, schemeEnd))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(schemeEnd + 3);
  // "http:///x" or "http://" alone names no host; a handler might read the rest as a path.
  return !rest.empty() && rest.front() != '/' && rest.front() != '\\';
}

}  // namespace velmora::app
