/*
 * Implements single-child boxes that each change one step of layout, paint or hit testing and
 * otherwise defer to RenderProxyBox. Setters return early on equal values and mark layout when the
 * box's size can change, or only paint when it cannot. Layout boxes derive the child's constraints
 * or their own size; paint boxes wrap the child's painting in a PaintingContext helper, and the
 * transform also maps hit positions through its inverse.
 */
#include "ui/rendering/proxy_boxes.h"

#include <cmath>

#include "ui/rendering/hit_test.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

// ---- constrained ----------------------------------------------------------------------------

void RenderConstrainedBox::set_additional_constraints(const BoxConstraints& c) {
  if (c == additional_) return;
  additional_ = c;
  mark_needs_layout();
}

void RenderConstrainedBox::perform_layout() {
  // The additional constraints are fitted inside the incoming ones, so the parent's limits bound
  // the result.
  BoxConstraints c = additional_.enforce(constraints());
  if (child_) {
    child_->layout(c, true);
    set_size(child_->size());
  } else {
    // With no child the box takes the smallest size the combined constraints allow.
    set_size(c.constrain({0, 0}));
  }
}

Size RenderConstrainedBox::compute_dry_layout(const BoxConstraints& in) {
  BoxConstraints c = additional_.enforce(in);
  return child_ ? child_->get_dry_layout(c) : c.constrain({0, 0});
}

double RenderConstrainedBox::compute_min_intrinsic_width(double h) {
  // A tight additional width fixes the answer whatever the child reports; otherwise the child's
  // value is clamped into the additional range. The height methods below follow the same rule.
  if (additional_.has_bounded_width() && additional_.has_tight_width())
    return additional_.min_width;
  return additional_.constrain_width(RenderProxyBox::compute_min_intrinsic_width(h));
}
double RenderConstrainedBox::compute_max_intrinsic_width(double h) {
  if (additional_.has_bounded_width() && additional_.has_tight_width())
    return additional_.min_width;
  return additional_.constrain_width(RenderProxyBox::compute_max_intrinsic_width(h));
}
double RenderConstrainedBox::compute_min_intrinsic_height(double w) {
  if (additional_.has_bounded_height() && additional_.has_tight_height())
    return additional_.min_height;
  return additional_.constrain_height(RenderProxyBox::compute_min_intrinsic_height(w));
}
double RenderConstrainedBox::compute_max_intrinsic_height(double w) {
  if (additional_.has_bounded_height() && additional_.has_tight_height())
    return additional_.min_height;
  return additional_.constrain_height(RenderProxyBox::compute_max_intrinsic_height(w));
}

// ---- aspect ratio ---------------------------------------------------------------------------

void RenderAspectRatio::set_aspect_ratio(double r) {
  if (r == ratio_) return;
  ratio_ = r;
  mark_needs_layout();
}

Size RenderAspectRatio::apply(const BoxConstraints& c) const {
  // Tight constraints leave no choice, so the ratio is ignored.
  if (c.is_tight()) return c.smallest();
  // Starts from the widest allowed width, or the tallest height when width is unbounded, then
  // clamps in turn to max width, max height, min width and min height. Ratio 2 with width up to
  // 300 and height up to 100 gives 300x150, and the height clamp makes it 200x100.
  double w = c.max_width, h;
  if (std::isfinite(w)) {
    h = w / ratio_;
  } else {
    h = c.max_height;
    w = h * ratio_;
  }
  if (w > c.max_width) {
    w = c.max_width;
    h = w / ratio_;
  }
  if (h > c.max_height) {
    h = c.max_height;
    w = h * ratio_;
  }
  if (w < c.min_width) {
    w = c.min_width;
    h = w / ratio_;
  }
  if (h < c.min_height) {
    h = c.min_height;
    w = h * ratio_;
  }
  return c.constrain({w, h});
}

void RenderAspectRatio::perform_layout() {
  set_size(apply(constraints()));
  // The child gets exactly this box's size, so its own preferences cannot change it.
  if (child_) child_->layout(BoxConstraints::tight(size()));
}

double RenderAspectRatio::compute_min_intrinsic_width(double h) {
  // A known height gives the width from the ratio; only an unbounded height asks the child.
  if (std::isfinite(h)) return h * ratio_;
  return child_ ? child_->get_min_intrinsic_width(h) : 0;
}
double RenderAspectRatio::compute_min_intrinsic_height(double w) {
  if (std::isfinite(w)) return w / ratio_;
  return child_ ? child_->get_min_intrinsic_height(w) : 0;
}

// ---- intrinsic width ------------------------------------------------------------------------

namespace {
// Rounds up to a multiple of step: 37 with step 10 becomes 40. No step, or a non-positive one,
// leaves the value as is.
double apply_step(double v, std::optional<double> step) {
  if (!step || *step <= 0) return v;
  return std::ceil(v / *step) * *step;
}
}  // namespace

void RenderIntrinsicWidth::set_steps(std::optional<double> w, std::optional<double> h) {
  if (w == step_width_ && h == step_height_) return;
  step_width_ = w;
  step_height_ = h;
  mark_needs_layout();
}

double RenderIntrinsicWidth::compute_max_intrinsic_width(double h) {
  return child_ ? apply_step(child_->get_max_intrinsic_width(h), step_width_) : 0;
}
double RenderIntrinsicWidth::compute_min_intrinsic_height(double w) {
  if (!child_) return 0;
  // An unbounded width is replaced by the width this box itself reports, so the child's height is
  // measured at a stepped width.
  if (!std::isfinite(w)) w = compute_max_intrinsic_width(kInfinity);
  return apply_step(child_->get_min_intrinsic_height(w), step_height_);
}
double RenderIntrinsicWidth::compute_max_intrinsic_height(double w) {
  if (!child_) return 0;
  if (!std::isfinite(w)) w = compute_max_intrinsic_width(kInfinity);
  return apply_step(child_->get_max_intrinsic_height(w), step_height_);
}

BoxConstraints RenderIntrinsicWidth::child_constraints(const BoxConstraints& c) {
  BoxConstraints r = c;
  // A tight width is kept; otherwise the width is pinned to the child's stepped maximum intrinsic
  // width at the available height.
  if (!c.has_tight_width()) {
    double w = child_->get_max_intrinsic_width(c.max_height);
    r = r.tighten(apply_step(w, step_width_), std::nullopt);
  }
  // Height is pinned only when a height step is set, measured at the width just chosen.
  if (step_height_) {
    double h = child_->get_max_intrinsic_height(r.max_width);
    r = r.tighten(std::nullopt, apply_step(h, step_height_));
  }
  return r;
}

void RenderIntrinsicWidth::perform_layout() {
  if (!child_) {
    set_size(constraints().smallest());
    return;
  }
  child_->layout(child_constraints(constraints()), true);
  set_size(child_->size());
}

Size RenderIntrinsicWidth::compute_dry_layout(const BoxConstraints& c) {
  return child_ ? child_->get_dry_layout(child_constraints(c)) : c.smallest();
}

// ---- opacity and clips ----------------------------------------------------------------------

void RenderOpacity::set_opacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  mark_needs_paint();
}

void RenderOpacity::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  // Opacity is clamped, then scaled with rounding: 0.5 gives 127.5, which lround makes 128.
  int alpha = int(std::lround(std::clamp(opacity_, 0.0, 1.0) * 255));
  // The child's box and what may spill over its edges (shadows of cards).
  const Rect bounds = Rect::from_offset_size(offset, size()).inflate(kPaintOverflow);
  context.push_opacity(
      offset, alpha, [this](PaintingContext& c, Offset o) { c.paint_child(*child_, o); }, bounds);
}

void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.push_clip_rect(offset, Rect::from_offset_size({}, size()),
                         [this](PaintingContext& c, Offset o) { c.paint_child(*child_, o); });
}

bool RenderClipRect::hit_test_children(HitTestResult& result, Offset position) {
  // Points outside the box never reach the child, even where the child lies past the box's edges.
  return size().contains(position) && RenderProxyBox::hit_test_children(result, position);
}

void RenderClipRRect::set_border_radius(const BorderRadius& r) {
  if (r == radius_) return;
  radius_ = r;
  mark_needs_paint();
}

void RenderClipRRect::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.push_clip_rrect(offset, radius_.to_rrect(Rect::from_offset_size({}, size())),
                          [this](PaintingContext& c, Offset o) { c.paint_child(*child_, o); });
}

// ---- transform ------------------------------------------------------------------------------

void RenderTransform::set_transform(const Matrix& m) {
  if (m == transform_) return;
  transform_ = m;
  mark_needs_paint();
}

void RenderTransform::set_alignment(std::optional<Alignment> a) {
  if (a == alignment_) return;
  alignment_ = a;
  mark_needs_paint();
}

Matrix RenderTransform::effective() const {
  if (!alignment_) return transform_;
  // Wrapping the matrix in translations to the alignment point makes it pivot there: with a centre
  // alignment giving (50, 50) in a 100x100 box, a rotation turns about that point rather than the
  // top-left corner.
  Offset o = alignment_->along_size(size());
  return Matrix::translation(o.dx, o.dy) * transform_ * Matrix::translation(-o.dx, -o.dy);
}

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (!child_) return;
  context.push_transform(offset, effective(),
                         [this](PaintingContext& c, Offset o) { c.paint_child(*child_, o); });
}

void RenderTransform::apply_paint_transform(const RenderBox&, Matrix& m) const {
  // Uses the same matrix as paint, so the collected transform matches what is drawn.
  m = m * effective();
}

bool RenderTransform::hit_test_children(HitTestResult& result, Offset position) {
  if (!child_) return false;
  RenderBox* c = child_.get();
  // Positions are mapped through the inverse; a matrix that cannot be inverted, such as a zero
  // scale, hits nothing.
  return result.add_with_paint_transform(
      effective(), position, [c](HitTestResult& r, Offset p) { return c->hit_test(r, p); });
}

// ---- offstage -------------------------------------------------------------------------------

void RenderOffstage::set_offstage(bool o) {
  if (o == offstage_) return;
  offstage_ = o;
  mark_needs_layout();
}

void RenderOffstage::perform_layout() {
  if (!offstage_) {
    RenderProxyBox::perform_layout();
    return;
  }
  // The child is still laid out with the incoming constraints while this box takes the smallest
  // size, which is why the setter marks layout.
  if (child_) child_->layout(constraints());
  set_size(constraints().smallest());
}

Size RenderOffstage::compute_dry_layout(const BoxConstraints& c) {
  return offstage_ ? c.smallest() : RenderProxyBox::compute_dry_layout(c);
}

void RenderOffstage::paint(PaintingContext& context, Offset offset) {
  if (!offstage_) RenderProxyBox::paint(context, offset);
}

// ---- layout builder -------------------------------------------------------------------------

void RenderLayoutBuilderBox::perform_layout() {
  // The callback runs on the first layout, after mark_needs_build, or when the constraints differ
  // from the last build; otherwise the existing child is laid out again.
  if (callback && (needs_build_ || built_for_ != constraints())) {
    // Both fields are set before the call, so a mark_needs_build made inside the callback survives
    // to the next layout.
    built_for_ = constraints();
    needs_build_ = false;
    callback(constraints());
  }
  RenderProxyBox::perform_layout();
}

}  // namespace velmora::ui
