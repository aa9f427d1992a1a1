#pragma once

#include <string_view>

#include "channel/binary_messenger.h"

namespace velmora::app {

inline constexpr std::string_view kUrlLauncherChannel = "velmora/url_launcher";

// The UI's client of the engine's URL-launcher plug-in: opens a web address or a local path with
// the system's default handler. An opening that fails or is refused is dropped without a word:
// the user clicked a link, there is nobody to tell.
class UrlLauncher {
 public:
  explicit UrlLauncher(BinaryMessenger& messenger) : messenger_(&messenger) {}

  // Opens a web address; returns at once; the plug-in answers later and its answer is ignored.
  void launch(std::string_view target) const;

  // Opens `url` only when it is an http or https address. Links inside card content and source
  // addresses come from whatever program was copied from, so a tap on one must never start a
  // local program, open a share or run another scheme's handler.
  void launchWeb(std::string_view url) const;

  // Opens an existing local path (a file or folder) with its default handler. Only a file
  // card's own Open action and its path use it; the plug-in's "launch" opens web addresses only.
  void openPath(std::string_view path) const;

  // Whether `url` starts with "http://" or "https://" (the scheme in any case) and names a host.
  static bool isWebAddress(std::string_view url);

 private:
  BinaryMessenger* messenger_;
};

}  // namespace velmora::app
