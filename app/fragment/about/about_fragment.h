#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ext/product_links.h"
#include "fragment/about/package_info.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The about window's page: logo, name and version, the product site, and the update check the
// host runs (check, the update dialog, restart once an update waits for it).
class AboutFragment : public ui::StatefulWidget {
 public:
  struct Args {
    PackageInfoSource packageInfo;
    ui::Key key;
  };
  explicit AboutFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // How often the page asks the host whether its check still runs.
  static constexpr std::int64_t kPollUs = 1'000'000;
};

// The update states the host reports.
inline constexpr int64_t kUpdateIdle = 0;
inline constexpr int64_t kUpdateChecking = 1;
inline constexpr int64_t kUpdateWaitsForRestart = 2;

// The logo, name and the "Version. " line's text, shared with the guide.
ui::WidgetPtr productLogo();
std::string versionLine(const std::optional<PackageInfo>& info);

// The page for the route "about" inside a navigator of its own (for the update dialog), with the
// platform's package-information service.
ui::WidgetPtr makeAboutFragment(PackageInfoSource packageInfo);

}  // namespace velmora::app
