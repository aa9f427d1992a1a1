/*
 * Turns CSS width, height and their limits into constraints for one child, with optional padding
 * folded into the same box. CssSizing builds a RenderCssSizing from its values, first filling
 * unset maxima from a CssSizingHint above it, and an update hands over shared values so that
 * layout is marked only when they differ. At layout the box deflates the incoming constraints by
 * the padding, narrows them through applyConstraints and places the child at the padding's
 * top-left; paint, hit testing and baselines use that same offset. CssSizing::padded and
 * PaddedValues let a caller fold a gap into a neighbouring block's padding while sharing repeated
 * values.
 */
#include "html/core/widgets/css_sizing.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <typeinfo>

#include "html/core/data/css_length.h"
#include "html/core/widgets/html_log_sink.h"
#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::kInfinity;
using ui::Size;

namespace {

bool finite(double v) {
  return std::isfinite(v);
}

// When lo exceeds hi the result is hi: v 5, lo 10, hi 3 gives 3.
double clampTo(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}

// What is left of an extent inside `padding` along it.
double inside(double extent, double padding) {
  // An unbounded extent stays unbounded; padding larger than the extent leaves 0.
  return std::max(0.0, extent - padding);
}

// A value against a length X: pixels clamped to 0..X, a percentage of X; auto gives nothing,
// and so does a result that is not a number (0% of an unbounded X).
std::optional<double> resolve(const std::optional<CssSizingValue>& v, double x) {
  if (!v || v->isAuto()) return std::nullopt;
  // For example, 50% of 400 gives 200, and 120px against 100 is clamped to 100.
  double r = v->isPercentage() ? v->number() * x / 100 : v->number();
  r = clampTo(r, 0, x);
  // 0% of an infinite X is NaN, and std::max and std::min pass a NaN first argument through
  // unchanged, so only this check drops it.
  if (std::isnan(r)) return std::nullopt;
  return r;
}

// Like resolve, but a percentage is taken of hi, the result is clamped to lo..hi, and an unbounded
// result is dropped: 50% of an unbounded hi gives none, while 500px with hi 300 gives 300.
std::optional<double> preferred(const std::optional<CssSizingValue>& v, double lo, double hi) {
  if (!v || v->isAuto()) return std::nullopt;
  double r = v->isPercentage() ? v->number() * hi / 100 : v->number();
  r = clampTo(r, lo, hi);
  if (!finite(r)) return std::nullopt;
  return r;
}

}  // namespace

void RenderCssSizing::setValues(const CssSizingValues& v) {
  // Compares by value, so an equal set keeps the current pointer and marks nothing.
  if (*values_ == v) return;
  values_ = std::make_shared<const CssSizingValues>(v);
  mark_needs_layout();
}

void RenderCssSizing::setValues(std::shared_ptr<const CssSizingValues> v) {
  // Pointer equality skips the deep comparison; the new pointer is kept even when the values are
  // equal, so the next update with it stops at the pointer check.
  if (v == values_) return;
  const bool changed = !(*values_ == *v);
  values_ = std::move(v);
  if (changed) mark_needs_layout();
}

BoxConstraints RenderCssSizing::applyConstraints(const BoxConstraints& c) {
  const CssSizingValues& v = *values_;
  // Maxima and minima both resolve against the incoming maxima, and each minimum is capped at its
  // maximum: incoming width 0..400 with max-width 50% and min-width 300px gives 200..200.
  const double maxH = resolve(v.maxHeight, c.max_height).value_or(c.max_height);
  const double maxW = resolve(v.maxWidth, c.max_width).value_or(c.max_width);
  double minH = std::min(maxH, resolve(v.minHeight, c.max_height).value_or(c.min_height));
  double minW = std::min(maxW, resolve(v.minWidth, c.max_width).value_or(c.min_width));
  // A minimum resolved from a percentage of an unbounded maximum is infinite and would make
  // unsatisfiable constraints, so it falls back to 0.
  if (!finite(minH)) minH = 0;
  if (!finite(minW)) minW = 0;
  const auto prefH = preferred(v.preferredHeight, minH, maxH);
  const auto prefW = preferred(v.preferredWidth, minW, maxW);

  std::optional<Size> guess;
  if (prefH && prefW) guess = guessChildSize(maxH, maxW, *prefH, *prefW);

  BoxConstraints r;
  // A guessed size makes both axes tight; otherwise each axis is tight at its preferred value or
  // keeps its min..max range.
  if (guess) {
    r.min_width = r.max_width = guess->width;
    r.min_height = r.max_height = guess->height;
    return r;
  }
  if (prefW) {
    r.min_width = r.max_width = *prefW;
  } else {
    r.min_width = minW;
    r.max_width = maxW;
  }
  if (prefH) {
    r.min_height = r.max_height = *prefH;
  } else {
    r.min_height = minH;
    r.max_height = maxH;
  }
  return r;
}

std::optional<Size> RenderCssSizing::guessChildSize(double maxH, double maxW, double prefH,
                                                    double prefW) {
  // The child is measured twice: at the preferred height with any width, and at the preferred
  // width with any height. Ratios differing by more than 0.01 mean the child keeps no fixed shape,
  // and no guess is made.
  if (!child_) return std::nullopt;
  Size atHeight, atWidth;
  try {
    atHeight = child_->get_dry_layout(BoxConstraints{0, kInfinity, prefH, prefH});
  } catch (const std::exception& e) {
    if (logger_) {
      logger_->fine("Skipped guessing child size on tight height (preferred " +
                    cssNumberToString(prefW) + "x" + cssNumberToString(prefH) + "): " + e.what());
    }
    return std::nullopt;
  }
  atWidth = child_->get_dry_layout(BoxConstraints{prefW, prefW, 0, kInfinity});
  const double r = atWidth.width / atWidth.height;
  const double r0 = atHeight.width / atHeight.height;
  if (std::isnan(r) || std::isnan(r0) || std::fabs(r - r0) > 0.01) return std::nullopt;

  double width, height;
  // A vertical preferred axis keeps the height and derives the width; a horizontal or unset one
  // keeps the width. With ratio 2, a preferred width of 300 and maxH 120: the height 150 exceeds
  // 120, so the size becomes 240x120.
  if (values_->preferredAxis == ui::Axis::kVertical) {
    width = prefH * r;
    height = prefH;
  } else {
    width = prefW;
    height = prefW / r;
  }
  // The width limit is applied first and the height limit after, so a second cut can shrink both
  // again; each cut keeps the ratio.
  if (width > maxW) {
    width = maxW;
    height = maxW / r;
  }
  if (height > maxH) {
    height = maxH;
    width = r * maxH;
  }
  // A child without area gives no usable ratio: the preferred sizes stand.
  if (!finite(width) || !finite(height)) return std::nullopt;
  return Size{width, height};
}

// Padding is added on both axes before the outer constraints apply, so a tight outer box still
// wins over padding.
Size RenderCssSizing::padded(const BoxConstraints& c, Size sized) const {
  const ui::EdgeInsets& p = values_->padding;
  return c.constrain({p.horizontal() + sized.width, p.vertical() + sized.height});
}

void RenderCssSizing::perform_layout() {
  const BoxConstraints& c = constraints();
  const ui::EdgeInsets& p = values_->padding;
  // With a top padding of 16 under a tight 400x100, the child is laid out within 400x84 and placed
  // 16 down, and the box stays 400x100.
  if (!p.is_zero()) {
    const BoxConstraints inner = c.deflate(p);
    if (!child_) {
      set_size(padded(c, inner.smallest()));
      return;
    }
    child_->layout(applyConstraints(inner), true);
    child_->parent_data_as<ui::BoxParentData>().offset = p.top_left();
    set_size(padded(c, inner.constrain(child_->size())));
    return;
  }
  if (!child_) {
    set_size(c.smallest());
    return;
  }
  child_->layout(applyConstraints(c), true);
  // The offset is reset because values may lose their padding between layouts, and a stale offset
  // would otherwise remain.
  child_->parent_data_as<ui::BoxParentData>().offset = {};
  set_size(c.constrain(child_->size()));
}

// Mirrors perform_layout step for step without laying the child out.
Size RenderCssSizing::compute_dry_layout(const BoxConstraints& c) {
  const ui::EdgeInsets& p = values_->padding;
  if (!p.is_zero()) {
    const BoxConstraints inner = c.deflate(p);
    if (!child_) return padded(c, inner.smallest());
    return padded(c, inner.constrain(child_->get_dry_layout(applyConstraints(inner))));
  }
  if (!child_) return c.smallest();
  return c.constrain(child_->get_dry_layout(applyConstraints(c)));
}

// Intrinsic sizes reflect only the padding: the other extent is reduced by the padding before
// asking the child, and the padding is added back; the sizing limits play no part.
double RenderCssSizing::compute_min_intrinsic_width(double h) {
  const ui::EdgeInsets& p = values_->padding;
  return p.horizontal() + (child_ ? child_->get_min_intrinsic_width(inside(h, p.vertical())) : 0);
}
double RenderCssSizing::compute_max_intrinsic_width(double h) {
  const ui::EdgeInsets& p = values_->padding;
  return p.horizontal() + (child_ ? child_->get_max_intrinsic_width(inside(h, p.vertical())) : 0);
}
double RenderCssSizing::compute_min_intrinsic_height(double w) {
  const ui::EdgeInsets& p = values_->padding;
  return p.vertical() + (child_ ? child_->get_min_intrinsic_height(inside(w, p.horizontal())) : 0);
}
double RenderCssSizing::compute_max_intrinsic_height(double w) {
  const ui::EdgeInsets& p = values_->padding;
  return p.vertical() + (child_ ? child_->get_max_intrinsic_height(inside(w, p.horizontal())) : 0);
}
// The child's baseline moves down by the top padding along with the child.
std::optional<double> RenderCssSizing::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  if (!child_) return std::nullopt;
  auto d = child_->get_distance_to_actual_baseline(b);
  return d ? std::optional<double>(*d + values_->padding.top) : std::nullopt;
}

void RenderCssSizing::paint(ui::PaintingContext& context, ui::Offset offset) {
  if (child_) context.paint_child(*child_, offset + values_->padding.top_left());
}

bool RenderCssSizing::hit_test_children(ui::HitTestResult& result, ui::Offset position) {
  if (!child_) return false;
  const ui::EdgeInsets& p = values_->padding;
  // Without padding the child is tested at the same position, with no offset entry added to the
  // result.
  if (p.is_zero()) return child_->hit_test(result, position);
  RenderBox* c = child_.get();
  return result.add_with_paint_offset(
      p.top_left(), position,
      [c](ui::HitTestResult& r, ui::Offset at) { return c->hit_test(r, at); });
}

bool CssSizingHint::update_should_notify(const InheritedWidget& old) const {
  const auto& o = static_cast<const CssSizingHint&>(old);
  return o.height != height || o.width != width;
}

// A hint fills only a maximum the values leave unset. Untouched values are returned as the same
// pointer, so the render box's pointer check still short-circuits; otherwise a fresh copy is made
// on each call. Depending on the hint rebuilds this view when the hint changes.
std::shared_ptr<const CssSizingValues> CssSizing::withHint(ui::BuildContext& context) const {
  const auto* hint = context.depend_on_inherited<CssSizingHint>();
  if (!hint) return values_;
  const bool height = !values_->maxHeight && hint->height;
  const bool width = !values_->maxWidth && hint->width;
  if (!height && !width) return values_;
  auto v = std::make_shared<CssSizingValues>(*values_);
  if (height) v->maxHeight = CssSizingValue::value(*hint->height);
  if (width) v->maxWidth = CssSizingValue::value(*hint->width);
  return v;
}

// A linear search through the four kept values; a miss replaces them in turn, so the fifth
// distinct set overwrites slot 0 (next_ 4 % 4).
std::shared_ptr<const CssSizingValues> PaddedValues::share(const CssSizingValues& values) {
  for (const auto& k : kept_) {
    if (k && *k == values) return k;
  }
  auto made = std::make_shared<const CssSizingValues>(values);
  kept_[next_++ % std::size(kept_)] = made;
  return made;
}

ui::WidgetPtr CssSizing::padded(const ui::Widget& w, const ui::EdgeInsets& insets,
                                PaddedValues* reuse) {
  const std::type_info& type = typeid(w);
  // typeid matches only the exact type, so other subclasses and any keyed view give null. A
  // CssBlock comes back as a plain CssSizing carrying the block's 100% width, with the new insets
  // added to its existing padding and the same child.
  if ((type != typeid(CssSizing) && type != typeid(CssBlock)) || w.key != ui::Key()) return nullptr;
  const auto& sizing = static_cast<const CssSizing&>(w);
  CssSizingValues values = sizing.values();
  values.padding = insets + values.padding;
  auto shared = reuse ? reuse->share(values) : std::make_shared<const CssSizingValues>(values);
  return std::make_shared<const CssSizing>(std::move(shared), sizing.child, ui::Key());
}

std::unique_ptr<ui::RenderBox> CssSizing::create_render_object(ui::BuildContext& context) const {
  auto r = std::make_unique<RenderCssSizing>(withHint(context));
  // The logger is a snapshot of the sink's level: one that drops fine records is not kept.
  const auto* sink = context.get_inherited<HtmlLogSink>();
  // The record is emitted only when the sink's level admits fine records.
  if (sink && sink->sink && int(ui::LogLevel::kFine) >= int(sink->level)) {
    r->setLogger(HtmlLogSink::loggerOf(context, "trsk.CssSizing"));
  }
  return r;
}

void CssSizing::update_render_object(ui::BuildContext& context, ui::RenderBox& r) const {
  static_cast<RenderCssSizing&>(r).setValues(withHint(context));
}

// A function-local static is created once, so every block holds the same pointer and updates
// between blocks stop at the pointer check.
const std::shared_ptr<const CssSizingValues>& CssBlock::blockValues() {
  static const auto kValues = std::make_shared<const CssSizingValues>(
      CssSizingValues{.preferredWidth = CssSizingValue::percentage(100)});
  return kValues;
}

}  // namespace velmora::html
