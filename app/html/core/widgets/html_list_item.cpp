/*
 * Lays out a list item: the content fills the item, and the marker, either a marker child or a
 * PaintedListMarker drawn directly, sits outside the item by its start edge, aligned with the
 * content's baseline. The widget builds the painted marker from the owner's platform and updates
 * it in place, asking for layout when its type or style changes. Layout stores the painted
 * marker's size and offset for paint to use.
 */
#include "html/core/widgets/html_list_item.h"

#include "ui/rendering/painting_context.h"
#include "ui/widgets/build_owner.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::Size;

void RenderListItem::setTextDirection(ui::TextDirection d) {
  if (d == direction_) return;
  direction_ = d;
  mark_needs_layout();
}

void RenderListItem::setPaintedMarker(std::optional<PaintedListMarker> marker) {
  // Skips work only when there was no marker and none is given; any given marker replaces the old
  // one without comparing.
  if (!marker && !painted_) return;
  painted_ = std::move(marker);
  mark_needs_layout();
}

void RenderListItem::perform_layout() {
  const BoxConstraints& c = constraints();
  ui::RenderBox* body = content();
  if (!body) {
    set_size(c.smallest());
    return;
  }
  // The content gets the item's own constraints; the marker adds nothing to the item's width.
  body->layout(c, true);
  const Size cs = body->size();
  ui::RenderBox* mark = marker();
  Size ms;
  if (mark) {
    // Loosened, so the marker keeps its natural size.
    mark->layout(c.loosen(), true);
    ms = mark->size();
  } else if (painted_) {
    // Stored for paint, which has no layout of its own to ask.
    ms = c.loosen().constrain(painted_->textSize());
    paintedSize_ = ms;
  }
  // Empty content (height 0) takes the marker's height, so the marker's line still has room.
  set_size(c.constrain({cs.width, cs.height > 0 ? cs.height : ms.height}));
  data(*body).offset = {};
  if (!mark && !painted_) return;
  const auto tb = ui::TextBaseline::kAlphabetic;
  // The marker's baseline is its actual baseline, or its bottom when it has none.
  const double b1 =
      mark ? mark->get_distance_to_actual_baseline(tb).value_or(ms.height) : painted_->baseline(tb);
  // A content without a baseline leaves the marker at the top.
  const double b2 = body->get_distance_to_actual_baseline(tb).value_or(b1);
  // Example: a marker 12 wide sits at x = -17 in left-to-right text, 5 pixels before the content;
  // in right-to-left text it sits 5 pixels after the content's right edge.
  const double x = direction_ == ui::TextDirection::kRtl ? cs.width + 5 : -ms.width - 5;
  (mark ? data(*mark).offset : paintedOffset_) = {x, b2 - b1};
}

Size RenderListItem::compute_dry_layout(const BoxConstraints& c) {
  ui::RenderBox* body = content();
  if (!body) return c.smallest();
  // Mirrors perform_layout without laying anything out.
  const Size cs = body->get_dry_layout(c);
  const Size ms = marker()   ? marker()->get_dry_layout(c.loosen())
                  : painted_ ? c.loosen().constrain(painted_->textSize())
                             : Size{};
  return c.constrain({cs.width, cs.height > 0 ? cs.height : ms.height});
}

// The marker lies outside the box, so only the content counts.
double RenderListItem::compute_min_intrinsic_width(double h) {
  return content() ? content()->get_min_intrinsic_width(h) : 0;
}
double RenderListItem::compute_max_intrinsic_width(double h) {
  return content() ? content()->get_max_intrinsic_width(h) : 0;
}
double RenderListItem::compute_min_intrinsic_height(double w) {
  return content() ? content()->get_min_intrinsic_height(w) : 0;
}
double RenderListItem::compute_max_intrinsic_height(double w) {
  return content() ? content()->get_max_intrinsic_height(w) : 0;
}

std::optional<double> RenderListItem::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  ui::RenderBox* body = content();
  if (!body) return std::nullopt;
  auto d = body->get_distance_to_actual_baseline(b);
  // The content's baseline shifted by its offset, which layout sets to zero.
  return d ? std::optional<double>(*d + body->offset().dy) : std::nullopt;
}

void RenderListItem::paint(ui::PaintingContext& context, ui::Offset offset) {
  paint_children(context, offset);
  // After the content, where a marker child would paint.
  if (!painted_ || !content()) return;
  const ui::Offset at = offset + paintedOffset_;
  // Skips drawing when the marker's rectangle cannot show.
  if (context.may_show(ui::Rect::from_offset_size(at, paintedSize_))) {
    painted_->paint(context.canvas(), at, paintedSize_);
  }
}

PaintedListMarker HtmlListItem::makePainted(ui::BuildContext& context) const {
  // Needs an owner with a platform and a text style in the markup.
  return PaintedListMarker(*context.owner()->platform, painted->markerType, *painted->textStyle,
                           painted->metricsCache);
}

std::unique_ptr<ui::RenderBox> HtmlListItem::create_render_object(ui::BuildContext& context) const {
  auto r = std::make_unique<RenderListItem>(textDirection);
  if (painted) r->setPaintedMarker(makePainted(context));
  return r;
}

void HtmlListItem::update_render_object(ui::BuildContext& context, ui::RenderBox& r) const {
  auto& item = static_cast<RenderListItem&>(r);
  item.setTextDirection(textDirection);
  if (!painted) {
    // Markup without a painted marker removes any existing one.
    item.setPaintedMarker(std::nullopt);
  } else if (PaintedListMarker* m = item.paintedMarker()) {
    // Set apart so that both setters always run; joined by || the style would be skipped after a
    // type change.
    const bool typeChanged = m->setMarkerType(painted->markerType);
    // Updating in place bypasses setPaintedMarker, so the layout request is made here.
    if (m->setTextStyle(*painted->textStyle) || typeChanged) item.mark_needs_layout();
  } else {
    // The markup gained a painted marker after the box was made.
    item.setPaintedMarker(makePainted(context));
  }
}

}  // namespace velmora::html
