/*
 * Measures a "1." decimal marker in a given text style, shares that measurement through a small
 * cache, and draws the bullet and disclosure shapes from it. PaintedListMarker holds the marker
 * type and the shared metrics. RenderListMarker wraps one PaintedListMarker as a box sized to that
 * text, and reports its baselines. HtmlListMarker creates or updates that box from its own fields.
 * A change of type or style triggers a relayout only when the value really differs; a style change
 * also swaps the metrics for the new style's.
 */
#include "html/core/widgets/html_list_marker.h"

#include <cmath>

#include "ui/rendering/painting_context.h"
#include "ui/widgets/build_owner.h"

namespace velmora::html {

using ui::Offset;
using ui::Size;

ListMarkerMetrics ListMarkerMetrics::measure(const ui::Platform& platform,
                                             const ui::TextStyle& style) {
  ui::ParagraphStyle ps;
  ps.text_direction = ui::TextDirection::kLtr;
  ui::TextSpan span("1.", style);
  ui::Paragraph text = ui::Paragraph::build(platform, span, ps);
  // The first, unbounded layout gives the text's widest line. The paragraph is then laid out again
  // at that width, rounded up, so its height and baselines come from a layout the text fits into.
  text.layout(ui::kInfinity);
  text.layout(std::ceil(text.max_intrinsic_width()));
  ListMarkerMetrics m;
  m.style = style;
  // The width is rounded up to a whole pixel, so 11.3 becomes 12.
  m.width = std::ceil(text.max_intrinsic_width());
  m.height = text.height();
  m.alphabeticBaseline = text.alphabetic_baseline();
  m.ideographicBaseline = text.ideographic_baseline();
  auto lines = text.line_metrics();
  // If the paragraph has no lines, firstLine stays empty and paint falls back to centring the
  // shape vertically.
  if (!lines.empty()) m.firstLine = lines.front();
  return m;
}

std::shared_ptr<const ListMarkerMetrics> ListMarkerMetricsCache::of(const ui::Platform& platform,
                                                                    const ui::TextStyle& style) {
  // The search is linear. An entry matches only for the same platform object, compared by address,
  // and an equal style.
  for (const Entry& e : entries_) {
    if (e.platform == &platform && e.metrics->style == style) return e.metrics;
  }
  auto made =
      std::make_shared<const ListMarkerMetrics>(ListMarkerMetrics::measure(platform, style));
  // Once 16 styles are stored, new metrics are still returned but not kept, so later requests for
  // such a style measure it again.
  if (entries_.size() < kMaxStyles) entries_.push_back({&platform, made});
  return made;
}

PaintedListMarker::PaintedListMarker(const ui::Platform& platform, HtmlListMarkerType type,
                                     const ui::TextStyle& style,
                                     std::shared_ptr<ListMarkerMetricsCache> cache)
    : platform_(&platform),
      type_(type),
      cache_(std::move(cache)),
      metrics_(metricsOf(platform, style, cache_)) {}

std::shared_ptr<const ListMarkerMetrics> PaintedListMarker::metricsOf(
    const ui::Platform& platform, const ui::TextStyle& style,
    const std::shared_ptr<ListMarkerMetricsCache>& cache) {
  // Without a cache, every construction and every style change measures the text afresh.
  if (cache) return cache->of(platform, style);
  return std::make_shared<const ListMarkerMetrics>(ListMarkerMetrics::measure(platform, style));
}

bool PaintedListMarker::setMarkerType(HtmlListMarkerType type) {
  if (type == type_) return false;
  type_ = type;
  return true;
}

bool PaintedListMarker::setTextStyle(const ui::TextStyle& style) {
  // The new style is compared with the style held inside the metrics. An equal style keeps the
  // shared metrics and reports no change.
  if (style == metrics_->style) return false;
  metrics_ = metricsOf(*platform_, style, cache_);
  return true;
}

Size PaintedListMarker::textSize() const {
  const ListMarkerMetrics& m = metrics();
  return {m.width, m.height};
}

double PaintedListMarker::baseline(ui::TextBaseline b) const {
  const ListMarkerMetrics& m = metrics();
  return b == ui::TextBaseline::kAlphabetic ? m.alphabeticBaseline : m.ideographicBaseline;
}

void PaintedListMarker::paint(ui::Canvas& canvas, Offset offset, Size s) const {
  const ListMarkerMetrics& m = metrics();
  // The shape's centre defaults to half the box height. With first-line metrics it sits 0.3 of the
  // ascent above a baseline taken as height minus descent. For example, height 20, descent 4 and
  // ascent 14 give y = 20 − 4 − 14 + 9.8 = 11.8.
  double y = s.height / 2;
  if (m.firstLine) {
    const double d = m.firstLine->descent, a = m.firstLine->unscaled_ascent;
    if (std::isfinite(d) && std::isfinite(a)) y = s.height - d - a + 0.7 * a;
  }
  const ui::TextStyle& style = m.style;
  // The radius comes from the font size and the fill from the colour, so without either of them
  // nothing is drawn.
  if (!style.color || !style.font_size) return;
  const Offset center = offset + Offset{s.width / 2, y};
  // The radius is 0.2 of the font size: at 16 px r is 3.2, the stroked circle uses 2.88, and the
  // square's half side is 2.56.
  const double r = 0.2 * *style.font_size;
  const ui::Paint fill = ui::Paint::fill(*style.color);
  const ui::Rect square{center.dx - r, center.dy - r, center.dx + r, center.dy + r};
  switch (type_) {
    case HtmlListMarkerType::kDisc:
      canvas.draw_circle(center, r, fill);
      break;
    case HtmlListMarkerType::kCircle:
      canvas.draw_circle(center, 0.9 * r, ui::Paint::stroke(*style.color, 1.0));
      break;
    case HtmlListMarkerType::kSquare: {
      const double half = 0.8 * r;
      canvas.draw_rect({center.dx - half, center.dy - half, center.dx + half, center.dy + half},
                       fill);
      break;
    }
    // This is a filled triangle spanning the 2r square, pointing right with its tip at the centre
    // height, whatever the text direction.
    case HtmlListMarkerType::kDisclosureClosed: {
      ui::Path path;
      path.move_to(square.left, square.top)
          .line_to(square.right, center.dy)
          .line_to(square.left, square.bottom)
          .close();
      canvas.draw_path(path, fill);
      break;
    }
    // This is a filled triangle across the square's top edge, pointing down to the bottom centre.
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

RenderListMarker::RenderListMarker(const ui::Platform& platform, HtmlListMarkerType type,
                                   const ui::TextStyle& style,
                                   std::shared_ptr<ListMarkerMetricsCache> cache)
    : marker_(platform, type, style, std::move(cache)) {}

void RenderListMarker::setMarkerType(HtmlListMarkerType type) {
  if (marker_.setMarkerType(type)) mark_needs_layout();
}

void RenderListMarker::setTextStyle(const ui::TextStyle& style) {
  if (marker_.setTextStyle(style)) mark_needs_layout();
}

void RenderListMarker::perform_layout() {
  // The box takes the size of "1." in the style, clamped to the incoming constraints.
  set_size(constraints().constrain(marker_.textSize()));
}

Size RenderListMarker::compute_dry_layout(const ui::BoxConstraints& c) {
  return c.constrain(marker_.textSize());
}

// The baseline is read from the metrics, measured from the box's top, even if the constraints
// shrank the box.
std::optional<double> RenderListMarker::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  return marker_.baseline(b);
}

void RenderListMarker::paint(ui::PaintingContext& context, Offset offset) {
  marker_.paint(context.canvas(), offset, size());
}

std::unique_ptr<ui::RenderBox> HtmlListMarker::create_render_object(
    ui::BuildContext& context) const {
  // The build owner's platform is used for measuring. The cache may be null, in which case the
  // marker measures for itself.
  return std::make_unique<RenderListMarker>(*context.owner()->platform, markerType, textStyle(),
                                            metricsCache);
}

// Each setter relayouts only if its value actually changed.
void HtmlListMarker::update_render_object(ui::BuildContext&, ui::RenderBox& r) const {
  auto& m = static_cast<RenderListMarker&>(r);
  m.setMarkerType(markerType);
  m.setTextStyle(textStyle());
}

}  // namespace velmora::html
