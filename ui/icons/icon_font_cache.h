// The icon fonts of one UI instance and the outlines made from them. The standard font's file
// is read when the first standard icon is asked for; when it cannot be read or parsed, that is
// logged once and standard icons have no outline from then on (they paint nothing). The
// program's own icons ("iconfont") need no file and always have their outline.
//
// Not shared between instances and not thread-safe: one belongs to one UI thread, placed in
// the widget tree by an IconFonts scope (icon_fonts.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/foundation/logger.h"
#include "ui/icons/icon_data.h"
#include "ui/icons/icon_outline.h"
#include "ui/icons/true_type_font.h"

namespace velmora::ui {

class IconFontCache {
 public:
  // Gives the standard font's bytes, or none with `error` saying why.
  using Loader = std::function<std::optional<std::vector<std::uint8_t>>(std::string& error)>;

  // File name of the standard font inside the engine's asset folder.
  static constexpr const char* kAssetFile = "fonts/MaterialIcons-Regular.ttf";

  IconFontCache(Loader loader, Logger logger)
      : loader_(std::move(loader)), logger_(std::move(logger)) {}
  // A cache that reads the standard font from a file (UTF-8 path).
  static std::shared_ptr<IconFontCache> from_file(std::string path, Logger logger);
  // Reads a whole file of at most `max_bytes`; none with `error` set otherwise.
  static std::optional<std::vector<std::uint8_t>> read_file(const std::string& path,
                                                            std::string& error,
                                                            std::size_t max_bytes = 16u << 20);

  // The outline of `icon`; null when its family does not have it or its font is unavailable.
  std::shared_ptr<const IconOutline> outline(const IconData& icon);
  // The standard font, loaded on first use; null when it cannot be loaded.
  const TrueTypeFont* standard_font();
  // Why the standard font is unavailable (empty while it loaded or was not tried).
  const std::string& load_error() const { return load_error_; }

 private:
  Loader loader_;
  Logger logger_;
  bool tried_ = false;
  std::shared_ptr<const TrueTypeFont> font_;
  std::string load_error_;
  std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<const IconOutline>> outlines_;
  std::set<std::pair<std::string, std::uint32_t>> missing_;
};

}  // namespace velmora::ui
