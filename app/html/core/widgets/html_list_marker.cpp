#include "html/core/widgets/html_list_marker.h"

#include <cmath>

#include "ui/rendering/painting_context.h"
#include "ui/widgets/build_owner.h"

namespace velmora::html {

using ui::Offset;
using ui::Size;

RenderListMarker::RenderListMarker(const ui::Platform& platform, HtmlListMarkerType type,
                                   ui::TextStyle style)
    : platform_(platform), type_(type), style_(std::move(style)) {}

void RenderListMarker::setMarkerType(HtmlListMarkerType type) {
  if (type == type_) return;
  type_ = type;
  mark_needs_layout();
}

void RenderListMarker::setTextStyle(const ui::TextStyle& style) {
  if (style == style_) return;
  style_ = style;
  text_.reset();
  metrics_.clear();
  mark_needs_layout();
}

const ui::Paragraph& RenderListMarker::text() {
  if (!text_) {
    ui::ParagraphStyle ps;
    ps.text_direction = ui::TextDirection::kLtr;
    ui::TextSpan span("1.", style_);
    text_ = ui::Paragraph::build(platform_, span, ps);
    text_->layout(ui::kInfinity);
    text_->layout(std::ceil(text_->max_intrinsic_width()));
    metrics_ = text_->line_metrics();
  }
  return *text_;
}

Size RenderListMarker::textSize() {
  const ui::Paragraph& p = text();
  return {std::ceil(p.max_intrinsic_width()), p.height()};
}

void RenderListMarker::perform_layout() {
  set_size(constraints().constrain(textSize()));
}

Size RenderListMarker::compute_dry_layout(const ui::BoxConstraints& c) {
  return c.constrain(textSize());
}

std::optional<double> RenderListMarker::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  return text().baseline(b);
}

void RenderListMarker::paint(ui::PaintingContext& context, Offset offset) {
  text();
  const Size s = size();
  double y = s.height / 2;
  if (!metrics_.empty()) {
    const double d = metrics_.front().descent, a = metrics_.front().unscaled_ascent;
    if (std::isfinite(d) && std::isfinite(a)) y = s.height - d - a + 0.7 * a;
  }
  if (!style_.color || !style_.font_size) return;
  const Offset center = offset + Offset{s.width / 2, y};
  const double r = 0.2 * *style_.font_size;
  ui::Canvas& canvas = context.canvas();
  const ui::Paint fill = ui::Paint::fill(*style_.color);
  const ui::Rect square{center.dx - r, center.dy - r, center.dx + r, center.dy + r};
  switch (type_) {
    case HtmlListMarkerType::kDisc:
      canvas.draw_circle(center, r, fill);
      break;
    case HtmlListMarkerType::kCircle:
      canvas.draw_circle(center, 0.9 * r, ui::Paint::stroke(*style_.color, 1.0));
      break;
    case HtmlListMarkerType::kSquare: {
      const double half = 0.8 * r;
      canvas.draw_rect({center.dx - half, center.dy - half, center.dx + half, center.dy + half},
                       fill);
      break;
    }
    case HtmlListMarkerType::kDisclosureClosed: {
      ui::Path path;
      path.move_to(square.left, square.top)
          .line_to(square.right, center.dy)
          .line_to(square.left, square.bottom)
          .close();
      canvas.draw_path(path, fill);
      break;
    }
    case HtmlListMarkerType::kDisclosureOpen: {
      ui::Path path;
      path.move_to(square.left, square.top)
          .line_to(square.right, square.top)
          .line_to(center.dx, square.bottom)
          .close();
      canvas.draw_path(path, fill);
      break;
    }
  }
}

std::unique_ptr<ui::RenderBox> HtmlListMarker::create_render_object(
    ui::BuildContext& context) const {
  return std::make_unique<RenderListMarker>(*context.owner()->platform, markerType, textStyle);
}

void HtmlListMarker::update_render_object(ui::BuildContext&, ui::RenderBox& r) const {
  auto& m = static_cast<RenderListMarker&>(r);
  m.setMarkerType(markerType);
  m.setTextStyle(textStyle);
}

}  // namespace velmora::html
