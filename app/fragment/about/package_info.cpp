/*
 * Formats version and build as "<version>(<build>)" and serves the build-time values as an answer
 * already completed.
 */
#include "fragment/about/package_info.h"

namespace velmora::app {

std::string versionText(const PackageInfo& info) {
  return info.version + "(" + info.buildNumber + ")";
}

PackageInfoSource programPackageInfo() {
  return [] { return Pending<PackageInfo>::completed({VELMORA_VERSION, VELMORA_BUILD_NUMBER}); };
}

}  // namespace velmora::app
