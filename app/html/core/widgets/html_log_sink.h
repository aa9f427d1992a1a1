// Hands the UI instance's log sink to the renderer's layout objects below it, so that their
// named loggers ("trsk.CssSizing", "trsk.HtmlTable") reach the platform's log.
#pragma once

#include <memory>
#include <string>

#include "ui/foundation/logger.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class HtmlLogSink : public ui::InheritedWidget {
 public:
  struct Args {
    std::shared_ptr<ui::LogSink> sink;
    // Records below this level are not made at all (step logs of layouts are fine level).
    ui::LogLevel level = ui::LogLevel::kInfo;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit HtmlLogSink(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)),
        sink(std::move(a.sink)),
        level(a.level) {}
  std::shared_ptr<ui::LogSink> sink;
  ui::LogLevel level;

  bool update_should_notify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const HtmlLogSink&>(old);
    return o.sink != sink || o.level != level;
  }
  // A logger named `name` writing to the sink above `context` (none: records are dropped).
  static ui::Logger loggerOf(const ui::BuildContext& context, std::string name) {
    const auto* w = context.get_inherited<HtmlLogSink>();
    if (!w) return ui::Logger(std::move(name), nullptr);
    return ui::Logger(std::move(name), w->sink, w->level);
  }
};

}  // namespace velmora::html
