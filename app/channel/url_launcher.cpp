#include "channel/url_launcher.h"

#include <string>

#include "channel/method_channel.h"

namespace velmora::app {

void UrlLauncher::launch(std::string_view target) const {
  if (target.empty()) return;
  MethodChannel channel(*messenger_, std::string(kUrlLauncherChannel));
  // The answer (opened or not, or an error) is of no use to anyone.
  channel.invokeMethod("launch", codec::Value(std::string(target)));
}

}  // namespace velmora::app
