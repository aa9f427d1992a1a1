#pragma once

#include <functional>
#include <string>

#include "channel/pending.h"

namespace velmora::app {

// The running program's version and build number, as the platform's package-information
// service reports them.
struct PackageInfo {
  std::string version;
  std::string buildNumber;
  friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

// "<version>(<build number>)".
std::string versionText(const PackageInfo& info);

// Asks the package-information service once; an empty source never answers.
using PackageInfoSource = std::function<Pending<PackageInfo>()>;

// The running program's own version and build, known when it was built.
PackageInfoSource programPackageInfo();

}  // namespace velmora::app
