// The scope that gives the Icon widgets below it their instance's icon font cache. A program
// places one near the root of each UI instance, for example
//
//   UiInstance::start(table, make<IconFonts>({.child = make<MyApp>({})}));
//
// Without a cache of its own the scope makes one that reads the standard icon font from the
// engine's asset folder ("<assets>/fonts/MaterialIcons-Regular.ttf", which the Windows build
// installs under data\assets) and logs through the platform's log as "velmora.ui.icons". Tests
// hand in a cache reading the font from wherever it is. Icons outside any scope draw only the
// program's own ("iconfont") icons.
#pragma once

#include <memory>

#include "ui/icons/icon_font_cache.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class IconFonts : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<IconFontCache> cache;  // null: one reading the engine's asset folder
    WidgetPtr child;
    Key key;
  };
  explicit IconFonts(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;

  // The cache of the nearest scope; null when there is none.
  static IconFontCache* maybe_of(BuildContext& context);
  // The logger name of the caches the scope makes.
  static constexpr const char* kLoggerName = "velmora.ui.icons";
};

}  // namespace velmora::ui
