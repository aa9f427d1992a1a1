// Small views the renderer shows: the waiting indicator and a tooltip that shows its message
// while the pointer hovers the child.
#pragma once

#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::html {

// A spinning ring (or, with a value, the arc of that fraction), 36 by 36.
class HtmlProgressIndicator : public ui::LeafRenderObjectWidget {
 public:
  HtmlProgressIndicator(std::optional<double> value, double strokeWidth)
      : value(value), strokeWidth(strokeWidth) {}
  std::optional<double> value;
  double strokeWidth;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;
};

class HtmlTooltip : public ui::StatefulWidget {
 public:
  HtmlTooltip(ui::WidgetPtr child, std::string message)
      : child(std::move(child)), message(std::move(message)) {}
  ui::WidgetPtr child;
  std::string message;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::html
