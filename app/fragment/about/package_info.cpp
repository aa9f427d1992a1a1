#include "fragment/about/package_info.h"

namespace velmora::app {

std::string versionText(const PackageInfo& info) {
  return info.version + "(" + info.buildNumber + ")";
}

}  // namespace velmora::app
