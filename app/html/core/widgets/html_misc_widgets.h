// Small views the renderer shows: the waiting indicator, a tooltip that shows its message
// while the pointer hovers the child, and the mark of an anchor.
#pragma once

#include <optional>
#include <string>

#include "ui/rendering/render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

// The indicator's box; its value is the fraction shown (none: spinning).
class RenderHtmlProgress : public ui::RenderBox {
 public:
  std::optional<double> value;
  double stroke = 4;
  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  bool sized_by_parent() const override { return true; }
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override {
    return c.constrain({36, 36});
  }
  void perform_layout() override { set_size(compute_dry_layout(constraints())); }
};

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

// Marks its child with an anchor's key, so that a link can find the child's box and scroll
// to it; it adds no box of its own.
class HtmlAnchor : public ui::StatelessWidget {
 public:
  HtmlAnchor(ui::Key key, ui::WidgetPtr child)
      : StatelessWidget(std::move(key)), child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext&) const override { return child; }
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
