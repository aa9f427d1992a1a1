/*
 * Draws the progress ring, or an arc showing its fraction, and builds the hover tooltip.
 * HtmlProgressIndicator copies its value and stroke width onto RenderHtmlProgress and asks for a
 * repaint. The tooltip's state keeps only a hover flag, which the mouse region's enter and exit
 * callbacks set. While that flag is set and the message is not empty, the message box is stacked
 * over the child.
 */
#include "html/core/widgets/html_misc_widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/painting/canvas.h"
#include "ui/rendering/painting_context.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::html {

namespace {

class TooltipState : public ui::State<HtmlTooltip> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    std::vector<ui::WidgetPtr> children{widget().child};
    // The message box is added only while hovering with a non-empty message. The stack is
    // unclipped, so the box may reach past the child's bounds.
    if (hovered_ && !widget().message.empty()) {
      children.push_back(ui::make<ui::Positioned>(
          {0.0, std::nullopt, std::nullopt, 0.0, std::nullopt, std::nullopt,
           ui::make<ui::Container>({.child = ui::text(widget().message),
                                    .padding = ui::EdgeInsets::all(4),
                                    .color = ui::Color(0xE6616161)})}));
    }
    return ui::make<ui::MouseRegion>(
        {.child = ui::make<ui::Stack>({.children = std::move(children), .clip = false}),
         .on_enter = [this](const ui::PointerEvent&) { set_state([this] { hovered_ = true; }); },
         .on_exit = [this](const ui::PointerEvent&) { set_state([this] { hovered_ = false; }); },
         .opaque = false});
  }

 private:
  bool hovered_ = false;
};

}  // namespace

void RenderHtmlProgress::paint(ui::PaintingContext& context, ui::Offset offset) {
  // The radius is half the smaller side minus half the stroke, which keeps the stroke inside the
  // box. For example, 36 by 36 with a stroke of 4 gives r = 16.
  double r = std::min(size().width, size().height) / 2 - stroke / 2;
  // A stroke as thick as the box leaves no positive radius, so nothing is painted.
  if (r <= 0) return;
  ui::Offset c = offset + ui::Offset(size().width / 2, size().height / 2);
  ui::Paint p = ui::Paint::stroke(ui::Color(0xFF673AB7), stroke);
  // Without a value, the whole ring is drawn.
  if (!value) {
    context.canvas().draw_circle(c, r, p);
    return;
  }
  ui::Path path;
  // The value is clamped to [0, 1]. The arc starts at the top (−π/2) and runs clockwise in y-down
  // coordinates, drawn as 32 straight segments. For example, 0.25 sweeps from twelve to three
  // o'clock.
  double sweep = std::clamp(*value, 0.0, 1.0) * 2 * std::numbers::pi;
  const int steps = 32;
  for (int i = 0; i <= steps; ++i) {
    double a = -std::numbers::pi / 2 + sweep * i / steps;
    ui::Offset pt = c + ui::Offset(std::cos(a) * r, std::sin(a) * r);
    if (i == 0) {
      path.move_to(pt.dx, pt.dy);
    } else {
      path.line_to(pt.dx, pt.dy);
    }
  }
  context.canvas().draw_path(path, p);
}

std::unique_ptr<ui::RenderBox> HtmlProgressIndicator::create_render_object(
    ui::BuildContext& context) const {
  auto r = std::make_unique<RenderHtmlProgress>();
  update_render_object(context, *r);
  return r;
}

void HtmlProgressIndicator::update_render_object(ui::BuildContext&, ui::RenderBox& box) const {
  auto& r = static_cast<RenderHtmlProgress&>(box);
  r.value = value;
  r.stroke = strokeWidth;
  // Only painting depends on these fields, since the size is fixed, so a repaint is enough. It is
  // requested on every update.
  r.mark_needs_paint();
}

std::unique_ptr<ui::StateBase> HtmlTooltip::create_state() const {
  return std::make_unique<TooltipState>();
}

}  // namespace velmora::html
