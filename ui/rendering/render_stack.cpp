/*
 * Lays out a stack in two passes over the children. compute_size sizes the stack from its
 * unpositioned children, under constraints chosen by the fit, for both real and dry layout.
 * perform_layout then aligns those children. It lays out each positioned child under constraints
 * built from its edges, pins it in place and notes whether any child leaves the bounds. paint
 * reads that flag to decide on a clip.
 */
#include "ui/rendering/render_stack.h"

#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void RenderStack::set_alignment(AlignmentDirectional a) {
  // Each setter ignores an unchanged value, so only a real change marks the stack for layout.
  if (a == alignment_) return;
  alignment_ = a;
  mark_needs_layout();
}
void RenderStack::set_fit(StackFit f) {
  if (f == fit_) return;
  fit_ = f;
  mark_needs_layout();
}
void RenderStack::set_text_direction(TextDirection d) {
  if (d == text_direction_) return;
  text_direction_ = d;
  mark_needs_layout();
}
void RenderStack::set_clip(bool clip) {
  if (clip == clip_) return;
  clip_ = clip;
  // Clipping changes only painting, so no layout is requested.
  mark_needs_paint();
}

Size RenderStack::compute_size(const BoxConstraints& c, bool dry) {
  // An empty stack takes the biggest allowed size when it is finite, else the smallest.
  if (child_count() == 0) return c.biggest().is_finite() ? c.biggest() : c.smallest();
  BoxConstraints inner = fit_ == StackFit::kLoose    ? c.loosen()
                         : fit_ == StackFit::kExpand ? BoxConstraints::tight(c.biggest())
                                                     : c;
  // Starting from the minimums keeps the result inside the constraints' lower bound.
  double w = c.min_width, h = c.min_height;
  bool has_unpositioned = false;
  for (const auto& cp : children()) {
    if (data(*cp).is_positioned()) continue;
    has_unpositioned = true;
    Size s;
    if (dry) {
      s = cp->get_dry_layout(inner);
    } else {
      cp->layout(inner, true);
      s = cp->size();
    }
    w = std::max(w, s.width);
    h = std::max(h, s.height);
  }
  // With only positioned children there is nothing to size by, so the stack takes the biggest
  // allowed size.
  return has_unpositioned ? Size{w, h} : c.biggest();
}

void RenderStack::perform_layout() {
  Size size = compute_size(constraints(), false);
  set_size(size);
  has_overflow_ = false;
  Alignment align = alignment_.resolve(text_direction_);
  for (const auto& cp : children()) {
    RenderBox& child = *cp;
    StackParentData& pd = data(child);
    if (!pd.is_positioned()) {
      pd.offset = align.along_offset(size, child.size());
      continue;
    }
    BoxConstraints cc;
    if (pd.left && pd.right) {
      // Both horizontal edges fix the width: a stack 200 wide with left 10 and right 30 gives 160.
      // The width never goes below 0.
      cc = cc.tighten(std::max(0.0, size.width - *pd.right - *pd.left), std::nullopt);
    } else if (pd.width) {
      cc = cc.tighten(*pd.width, std::nullopt);
    }
    if (pd.top && pd.bottom) {
      cc = cc.tighten(std::nullopt, std::max(0.0, size.height - *pd.bottom - *pd.top));
    } else if (pd.height) {
      cc = cc.tighten(std::nullopt, *pd.height);
    }
    child.layout(cc, true);
    Size cs = child.size();
    Offset aligned = align.along_offset(size, cs);
    // A left edge wins over a right one. A right edge places the child's far side there. With
    // neither, the child follows the stack's alignment on that axis.
    double x = pd.left ? *pd.left : pd.right ? size.width - *pd.right - cs.width : aligned.dx;
    double y = pd.top ? *pd.top : pd.bottom ? size.height - *pd.bottom - cs.height : aligned.dy;
    // Any positioned child that reaches outside the stack sets the flag; unpositioned children are
    // not checked.
    if (x < 0 || x + cs.width > size.width || y < 0 || y + cs.height > size.height)
      has_overflow_ = true;
    pd.offset = {x, y};
  }
}

Size RenderStack::compute_dry_layout(const BoxConstraints& c) {
  return compute_size(c, true);
}

namespace {
template <typename F>
double max_over_unpositioned(const RenderStack& s, std::span<const std::unique_ptr<RenderBox>> kids,
                             F f) {
  double r = 0;
  for (const auto& cp : kids) {
    // Positioned children do not count toward intrinsic sizes; with none unpositioned the result
    // is 0.
    if (!RenderStack::data(*cp).is_positioned()) r = std::max(r, f(*cp));
  }
  return r;
}
}  // namespace

double RenderStack::compute_min_intrinsic_width(double h) {
  return max_over_unpositioned(*this, children(),
                               [h](RenderBox& c) { return c.get_min_intrinsic_width(h); });
}
double RenderStack::compute_max_intrinsic_width(double h) {
  return max_over_unpositioned(*this, children(),
                               [h](RenderBox& c) { return c.get_max_intrinsic_width(h); });
}
double RenderStack::compute_min_intrinsic_height(double w) {
  return max_over_unpositioned(*this, children(),
                               [w](RenderBox& c) { return c.get_min_intrinsic_height(w); });
}
double RenderStack::compute_max_intrinsic_height(double w) {
  return max_over_unpositioned(*this, children(),
                               [w](RenderBox& c) { return c.get_max_intrinsic_height(w); });
}

void RenderStack::paint(PaintingContext& context, Offset offset) {
  if (clip_ && has_overflow_) {
    context.push_clip_rect(offset, Rect::from_offset_size({}, size()),
                           [this](PaintingContext& c, Offset o) { paint_children(c, o); });
  } else {
    paint_children(context, offset);
  }
}

}  // namespace velmora::ui
