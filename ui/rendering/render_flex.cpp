/*
 * Lays children out in a row or column. compute_sizes is shared by real layout and dry layout,
 * which differ only in the callback that sizes each child. It first sizes inflexible children with
 * an unbounded main axis, then splits the remaining main extent among flexible children by their
 * factors. perform_layout then aligns baselines, fixes its own size, turns leftover space into
 * leading and between gaps, and places children in order, flipped for right-to-left or upward
 * directions. The overflow it records decides whether paint clips. Intrinsic sizes are worked out
 * separately, from the children's intrinsic sizes.
 */
#include "ui/rendering/render_flex.h"

#include <cmath>

#include "ui/rendering/painting_context.h"

namespace velmora::ui {

namespace {
Size make_size(Axis main, double m, double c) {
  return main == Axis::kHorizontal ? Size{m, c} : Size{c, m};
}
}  // namespace

template <typename ChildLayout>
RenderFlex::Sizes RenderFlex::compute_sizes(const BoxConstraints& c,
                                            const ChildLayout& layout_child) {
  bool horizontal = direction_ == Axis::kHorizontal;
  double max_main = horizontal ? c.max_width : c.max_height;
  double max_cross = horizontal ? c.max_height : c.max_width;
  double min_cross = horizontal ? c.min_height : c.min_width;
  // Flexing is possible only with a bounded main axis. Otherwise flexible children get unbounded
  // main constraints.
  bool can_flex = std::isfinite(max_main);
  bool stretch = cross_alignment_ == CrossAxisAlignment::kStretch;

  Sizes s;
  int total_flex = 0;
  RenderBox* last_flexible = nullptr;
  for (const auto& cp : children()) {
    RenderBox& child = *cp;
    const FlexParentData& pd = data(child);
    if (pd.flex > 0) {
      total_flex += pd.flex;
      last_flexible = &child;
      continue;
    }
    BoxConstraints inner;
    // Inflexible children get an unbounded main axis. The cross axis runs from 0 to max_cross, or
    // is tight at max_cross when stretching.
    if (horizontal) {
      inner = stretch ? BoxConstraints{0, kInfinity, max_cross, max_cross}
                      : BoxConstraints{0, kInfinity, 0, max_cross};
    } else {
      inner = stretch ? BoxConstraints{max_cross, max_cross, 0, kInfinity}
                      : BoxConstraints{0, max_cross, 0, kInfinity};
    }
    Size cs = layout_child(child, inner);
    s.allocated += main_of(cs);
    s.cross = std::max(s.cross, cross_of(cs));
  }
  // With an unbounded main axis there is no free space to share.
  double free_space = std::max(0.0, (can_flex ? max_main : 0.0) - s.allocated);
  double allocated_flex = 0;
  if (total_flex > 0) {
    // per_flex is used only when can_flex is true. Otherwise max_extent is infinite.
    double per_flex = can_flex ? free_space / total_flex : std::nan("");
    for (const auto& cp : children()) {
      RenderBox& child = *cp;
      const FlexParentData& pd = data(child);
      if (pd.flex <= 0) continue;
      double max_extent =
          can_flex ? (&child == last_flexible ? free_space - allocated_flex : per_flex * pd.flex)
                   : kInfinity;
      max_extent = std::max(0.0, max_extent);
      // A tight fit forces the child to fill its whole share. A loose fit lets it be smaller.
      double min_extent = pd.fit == FlexFit::kTight && std::isfinite(max_extent) ? max_extent : 0.0;
      double cmin = stretch ? max_cross : 0.0;
      // Stretching across an unbounded cross axis falls back to the parent's min cross.
      if (stretch && !std::isfinite(max_cross)) cmin = min_cross;
      BoxConstraints inner = horizontal ? BoxConstraints{min_extent, max_extent, cmin, max_cross}
                                        : BoxConstraints{cmin, max_cross, min_extent, max_extent};
      Size cs = layout_child(child, inner);
      double m = main_of(cs);
      s.allocated += m;
      // Shares are handed out by extent, so a loose child's unused share is not passed on.
      allocated_flex += max_extent;
      s.cross = std::max(s.cross, cross_of(cs));
    }
  }
  // MainAxisSize::kMax takes the full bounded main extent. Otherwise the flex is as long as its
  // children's sum.
  s.main = can_flex && main_size_ == MainAxisSize::kMax ? max_main : s.allocated;
  return s;
}

void RenderFlex::perform_layout() {
  const BoxConstraints& c = constraints();
  Sizes s = compute_sizes(c, [](RenderBox& child, const BoxConstraints& inner) {
    child.layout(inner, true);
    return child.size();
  });
  bool horizontal = direction_ == Axis::kHorizontal;
  double max_ascent = 0, max_descent = 0;
  // Baseline alignment applies only to rows. Children without a real baseline are left out of the
  // ascent and descent.
  bool baseline = cross_alignment_ == CrossAxisAlignment::kBaseline && horizontal;
  if (baseline) {
    for (const auto& cp : children()) {
      auto d = cp->get_distance_to_baseline(text_baseline_, true);
      if (!d) continue;
      max_ascent = std::max(max_ascent, *d);
      max_descent = std::max(max_descent, cp->size().height - *d);
    }
    // Each child's part above and below its baseline is maximised separately, so the tallest
    // ascent and the tallest descent can come from different children.
    s.cross = std::max(s.cross, max_ascent + max_descent);
  }
  Size size = c.constrain(make_size(direction_, s.main, s.cross));
  set_size(size);
  double actual_main = main_of(size), actual_cross = cross_of(size);
  // Leftover space feeds the alignment gaps. An excess over the final size becomes overflow_,
  // which paint uses to clip.
  double remaining = std::max(0.0, actual_main - s.allocated);
  overflow_ = std::max(0.0, s.allocated - actual_main);

  std::size_t n = child_count();
  double leading = 0, between = 0;
  switch (main_alignment_) {
    case MainAxisAlignment::kStart:
      break;
    case MainAxisAlignment::kEnd:
      leading = remaining;
      break;
    case MainAxisAlignment::kCenter:
      leading = remaining / 2;
      break;
    case MainAxisAlignment::kSpaceBetween:
      // For example, with remaining 60 and 3 children: space-between gives 30 between;
      // space-around gives 20 between and 10 leading; space-evenly gives 15 for both.
      between = n > 1 ? remaining / double(n - 1) : 0;
      break;
    case MainAxisAlignment::kSpaceAround:
      between = n > 0 ? remaining / double(n) : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::kSpaceEvenly:
      between = n > 0 ? remaining / double(n + 1) : 0;
      leading = between;
      break;
  }
  bool flip_main = horizontal ? text_direction_ == TextDirection::kRtl
                              : vertical_direction_ == VerticalDirection::kUp;
  // Start of the cross axis: top for rows (unless upwards), the text's start for columns.
  bool flip_cross = horizontal ? vertical_direction_ == VerticalDirection::kUp
                               : text_direction_ == TextDirection::kRtl;

  // A flipped main axis starts at the far end, and each child steps backwards, subtracting its own
  // extent before it is placed.
  double pos = flip_main ? actual_main - leading : leading;
  for (const auto& cp : children()) {
    RenderBox& child = *cp;
    double cm = main_of(child.size()), cc = cross_of(child.size());
    double cross_pos = 0;
    switch (cross_alignment_) {
      case CrossAxisAlignment::kStart:
        cross_pos = flip_cross ? actual_cross - cc : 0;
        break;
      case CrossAxisAlignment::kEnd:
        cross_pos = flip_cross ? 0 : actual_cross - cc;
        break;
      case CrossAxisAlignment::kCenter:
        cross_pos = (actual_cross - cc) / 2;
        break;
      case CrossAxisAlignment::kStretch:
        cross_pos = 0;
        break;
      case CrossAxisAlignment::kBaseline:
        if (horizontal) {
          auto d = child.get_distance_to_baseline(text_baseline_, true);
          // Each child is moved down so its baseline sits at the largest ascent. A child without a
          // baseline sits at the top.
          cross_pos = d ? max_ascent - *d : 0;
        }
        break;
    }
    double main_pos;
    if (flip_main) {
      pos -= cm;
      main_pos = pos;
      pos -= between;
    } else {
      main_pos = pos;
      pos += cm + between;
    }
    data(child).offset = horizontal ? Offset{main_pos, cross_pos} : Offset{cross_pos, main_pos};
  }
}

Size RenderFlex::compute_dry_layout(const BoxConstraints& c) {
  // Dry layout cannot read baselines, so baseline alignment reports only the smallest size.
  if (cross_alignment_ == CrossAxisAlignment::kBaseline)
    return c.smallest();  // needs real baselines
  Sizes s = compute_sizes(
      c, [](RenderBox& child, const BoxConstraints& inner) { return child.get_dry_layout(inner); });
  return c.constrain(make_size(direction_, s.main, s.cross));
}

double RenderFlex::intrinsic(Axis sizing_direction, double extent, bool max) {
  auto child_main = [&](RenderBox& ch, double e) {
    if (direction_ == Axis::kHorizontal)
      return max ? ch.get_max_intrinsic_width(e) : ch.get_min_intrinsic_width(e);
    return max ? ch.get_max_intrinsic_height(e) : ch.get_min_intrinsic_height(e);
  };
  auto child_cross = [&](RenderBox& ch, double e) {
    if (direction_ == Axis::kHorizontal)
      return max ? ch.get_max_intrinsic_height(e) : ch.get_min_intrinsic_height(e);
    return max ? ch.get_max_intrinsic_width(e) : ch.get_min_intrinsic_width(e);
  };
  if (sizing_direction == direction_) {
    // Along the main axis, flexible children are scaled to the largest intrinsic-per-flex ratio so
    // each gets at least its intrinsic size. For example, flex 1 at 50 and flex 2 at 60 give
    // ratios 50 and 30, hence 50×3 = 150.
    double inflexible = 0, max_per_flex = 0;
    int total_flex = 0;
    for (const auto& cp : children()) {
      int flex = data(*cp).flex;
      double v = child_main(*cp, extent);
      if (flex > 0) {
        total_flex += flex;
        max_per_flex = std::max(max_per_flex, v / flex);
      } else {
        inflexible += v;
      }
    }
    return inflexible + max_per_flex * total_flex;
  }
  // Across: each inflexible child at its natural main size, flexible ones at their share.
  int total_flex = 0;
  double inflexible_main = 0, result = 0;
  for (const auto& cp : children()) {
    int flex = data(*cp).flex;
    if (flex > 0) {
      total_flex += flex;
      continue;
    }
    // Across the axis, each inflexible child is measured at its maximum intrinsic main extent with
    // no bound, and its cross size is taken at that extent.
    double m = direction_ == Axis::kHorizontal ? cp->get_max_intrinsic_width(kInfinity)
                                               : cp->get_max_intrinsic_height(kInfinity);
    inflexible_main += m;
    result = std::max(result, child_cross(*cp, m));
  }
  double space = std::isfinite(extent)
                     ? std::max(0.0, extent - inflexible_main) / std::max(total_flex, 1)
                     : kInfinity;
  for (const auto& cp : children()) {
    int flex = data(*cp).flex;
    if (flex > 0) result = std::max(result, child_cross(*cp, space * flex));
  }
  return result;
}

double RenderFlex::compute_min_intrinsic_width(double h) {
  return intrinsic(Axis::kHorizontal, h, false);
}
double RenderFlex::compute_max_intrinsic_width(double h) {
  return intrinsic(Axis::kHorizontal, h, true);
}
double RenderFlex::compute_min_intrinsic_height(double w) {
  return intrinsic(Axis::kVertical, w, false);
}
double RenderFlex::compute_max_intrinsic_height(double w) {
  return intrinsic(Axis::kVertical, w, true);
}

std::optional<double> RenderFlex::compute_distance_to_actual_baseline(TextBaseline b) {
  // A row reports its topmost child baseline, and a column reports the first child that has one.
  return direction_ == Axis::kHorizontal ? highest_child_baseline(b) : first_child_baseline(b);
}

void RenderFlex::paint(PaintingContext& context, Offset offset) {
  // Clipping happens only when children overflow and clip_ is set. An empty box then paints
  // nothing at all.
  if (overflow_ > 0 && clip_) {
    if (size().is_empty()) return;
    context.push_clip_rect(offset, Rect::from_offset_size({}, size()),
                           [this](PaintingContext& c, Offset o) { paint_children(c, o); });
    return;
  }
  paint_children(context, offset);
}

}  // namespace velmora::ui
