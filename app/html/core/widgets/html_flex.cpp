/*
 * Lays out an HTML flex box in two passes over the children. computeSizes first lays out the
 * children without a given flex, unbounded along the main axis, turns those that overflow a
 * bounded main extent into flexible ones weighted by their overflow, then shares the remaining
 * space among all flexible children. perform_layout runs it with real layouts and places the
 * children by the alignments; compute_dry_layout runs it with dry layouts. intrinsic answers size
 * queries from the given flex factors alone, and overflow_ is kept from the last layout for paint.
 */
#include "html/core/widgets/html_flex.h"

#include <cmath>
#include <unordered_map>

#include "ui/rendering/painting_context.h"

namespace velmora::html {

using ui::Axis;
using ui::BoxConstraints;
using ui::CrossAxisAlignment;
using ui::kInfinity;
using ui::MainAxisAlignment;
using ui::Offset;
using ui::RenderBox;
using ui::Size;

void RenderHtmlFlex::setConfig(const HtmlFlexConfig& config) {
  // Compares every field of the configuration, so any change relayouts.
  if (config == config_) return;
  config_ = config;
  mark_needs_layout();
}

RenderHtmlFlex::Sizes RenderHtmlFlex::computeSizes(const BoxConstraints& c,
                                                   const ChildLayout& layoutChild) {
  const bool h = horizontal();
  const double maxMain = h ? c.max_width : c.max_height;
  const double maxCross = h ? c.max_height : c.max_width;
  const double minCross = h ? c.min_height : c.min_width;
  // Shares need a bounded main extent; without one, flexible children get an infinite maximum.
  const bool canFlex = std::isfinite(maxMain);
  // Stretching to an unbounded cross extent would make the children infinite.
  const bool stretch =
      config_.crossAxisAlignment == CrossAxisAlignment::kStretch && std::isfinite(maxCross);
  // Builds constraints from main and cross extents, swapping them for a column.
  auto make = [h](double mainMin, double mainMax, double crossMin, double crossMax) {
    return h ? BoxConstraints{mainMin, mainMax, crossMin, crossMax}
             : BoxConstraints{crossMin, crossMax, mainMin, mainMax};
  };

  // Flex factors for this pass only: the given ones, and those of overflowing children. Real
  // numbers, so an enormous overflow cannot overflow an integer.
  std::unordered_map<const RenderBox*, double> flexOf;
  Sizes s;
  double totalFlex = 0;
  const RenderBox* lastFlexible = nullptr;
  for (const auto& cp : children()) {
    RenderBox& child = *cp;
    const int given = data(child).flex;
    if (given > 0) {
      flexOf[&child] = given;
      totalFlex += given;
      lastFlexible = &child;
      continue;
    }
    // Unbounded along the main axis to learn the natural length; across, tight to the full extent
    // only when stretching.
    const Size cs = layoutChild(child, make(0, kInfinity, stretch ? maxCross : 0, maxCross));
    const double childMain = mainOf(cs);
    // Example: maxMain 300 and a child 350 long gives it a flex of 50.
    if (canFlex && childMain > maxMain) {
      // The overflow itself, not its whole pixels: a child a fraction of a pixel too long
      // would otherwise get no share at all and be left out of the box's size.
      const double flex = childMain - maxMain;
      flexOf[&child] = flex;
      totalFlex += flex;
      lastFlexible = &child;
      continue;
    }
    s.allocated += childMain;
    s.cross = std::max(s.cross, crossOf(cs));
  }

  // Space left after the inflexible children, or none when the main axis is unbounded.
  const double freeSpace = std::max(0.0, (canFlex ? maxMain : 0.0) - s.allocated);
  if (totalFlex > 0) {
    double handedOut = 0;
    for (const auto& cp : children()) {
      RenderBox& child = *cp;
      auto it = flexOf.find(&child);
      if (it == flexOf.end() || it->second <= 0) continue;
      double maxExtent = kInfinity;
      if (canFlex) {
        maxExtent =
            &child == lastFlexible ? freeSpace - handedOut : it->second * freeSpace / totalFlex;
        maxExtent = std::max(0.0, maxExtent);
        handedOut += maxExtent;
      }
      // A tight fit forces the exact share; a loose one lets the child stay shorter.
      const bool tight = data(child).fit == ui::FlexFit::kTight && std::isfinite(maxExtent);
      const double minExtent = tight ? maxExtent : 0;
      const Size cs = layoutChild(
          child, make(minExtent, maxExtent, stretch ? std::max(minCross, maxCross) : 0, maxCross));
      s.allocated += mainOf(cs);
      s.cross = std::max(s.cross, crossOf(cs));
    }
  }
  // A bounded main axis with the max size is filled; otherwise the box is as long as its children.
  s.main = canFlex && config_.mainAxisSize == ui::MainAxisSize::kMax ? maxMain : s.allocated;
  return s;
}

void RenderHtmlFlex::perform_layout() {
  const BoxConstraints& c = constraints();
  Sizes s = computeSizes(c, [](RenderBox& child, const BoxConstraints& inner) {
    child.layout(inner, true);
    return child.size();
  });
  const bool h = horizontal();
  const ui::TextBaseline tb = config_.textBaseline;

  double maxAscent = 0, maxDescent = 0;
  const bool baseline = config_.crossAxisAlignment == CrossAxisAlignment::kBaseline;
  // In baseline alignment the cross extent must hold the deepest ascent plus the deepest descent;
  // children with no baseline are skipped.
  if (baseline) {
    for (const auto& cp : children()) {
      auto d = cp->get_distance_to_baseline(tb, true);
      if (!d) continue;
      maxAscent = std::max(maxAscent, *d);
      maxDescent = std::max(maxDescent, cp->size().height - *d);
    }
    s.cross = std::max(s.cross, maxAscent + maxDescent);
  }

  const Size size = c.constrain(h ? Size{s.main, s.cross} : Size{s.cross, s.main});
  set_size(size);
  const double actualMain = mainOf(size), actualCross = crossOf(size);
  // Free space for the main alignment; overflow_ records the opposite case for paint.
  const double remaining = std::max(0.0, actualMain - s.allocated);
  overflow_ = std::max(0.0, s.allocated - actualMain);

  const double n = static_cast<double>(child_count());
  double leading = 0, between = 0;
  // Example: 60 left over among 3 children: space-between puts 30 between them; space-around puts
  // 20 between and 10 before; space-evenly puts 15 before and between. Space-between with one
  // child leaves it at the start.
  switch (config_.mainAxisAlignment) {
    case MainAxisAlignment::kStart:
      break;
    case MainAxisAlignment::kEnd:
      leading = remaining;
      break;
    case MainAxisAlignment::kCenter:
      leading = remaining / 2;
      break;
    case MainAxisAlignment::kSpaceBetween:
      between = n >= 2 ? remaining / (n - 1) : 0;
      break;
    case MainAxisAlignment::kSpaceAround:
      between = n >= 1 ? remaining / n : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::kSpaceEvenly:
      between = n >= 1 ? remaining / (n + 1) : 0;
      leading = between;
      break;
  }

  const bool rtl = config_.textDirection == ui::TextDirection::kRtl;
  // A right-to-left row is filled from its right edge backwards.
  const bool fromEnd = h && rtl;
  // Start across: the top for a row, the text's start edge for a column.
  const bool crossFlipped = !h && rtl;
  double pos = fromEnd ? actualMain - leading : leading;
  for (const auto& cp : children()) {
    RenderBox& child = *cp;
    const double cm = mainOf(child.size()), cc = crossOf(child.size());
    double crossPos = 0;
    switch (config_.crossAxisAlignment) {
      case CrossAxisAlignment::kStretch:
        break;
      // Only a row aligns baselines; in a column, and for a child without a baseline, the child
      // stays at the start.
      case CrossAxisAlignment::kBaseline:
        if (h) {
          auto d = child.get_distance_to_baseline(tb, true);
          crossPos = d ? maxAscent - *d : 0;
        }
        break;
      case CrossAxisAlignment::kCenter:
        crossPos = (actualCross - cc) / 2;
        break;
      case CrossAxisAlignment::kStart:
        crossPos = crossFlipped ? actualCross - cc : 0;
        break;
      case CrossAxisAlignment::kEnd:
        crossPos = crossFlipped ? 0 : actualCross - cc;
        break;
    }
    double mainPos;
    if (fromEnd) {
      // Going backwards, the child's length comes off first so mainPos is still its left edge.
      pos -= cm;
      mainPos = pos;
      pos -= between;
    } else {
      mainPos = pos;
      pos += cm + between;
    }
    data(child).offset = h ? Offset{mainPos, crossPos} : Offset{crossPos, mainPos};
  }
}

Size RenderHtmlFlex::compute_dry_layout(const BoxConstraints& c) {
  // Baselines need real layouts.
  if (config_.crossAxisAlignment == CrossAxisAlignment::kBaseline) return c.smallest();
  // Same sharing as a real layout, with dry sizes, so both report one size.
  Sizes s = computeSizes(
      c, [](RenderBox& child, const BoxConstraints& inner) { return child.get_dry_layout(inner); });
  return c.constrain(horizontal() ? Size{s.main, s.cross} : Size{s.cross, s.main});
}

double RenderHtmlFlex::intrinsic(Axis sizing, double extent, bool max) {
  // Baseline alignment cannot be measured without layout, so it reports 0.
  if (config_.crossAxisAlignment == CrossAxisAlignment::kBaseline) return 0;
  const bool h = horizontal();
  auto along = [&](RenderBox& ch, Axis axis, double e) {
    if (axis == Axis::kHorizontal)
      return max ? ch.get_max_intrinsic_width(e) : ch.get_min_intrinsic_width(e);
    return max ? ch.get_max_intrinsic_height(e) : ch.get_min_intrinsic_height(e);
  };
  // Along the main axis each flexible child needs its own size per unit of flex at least. Example:
  // a flex 1 child wanting 40 and a flex 2 child wanting 100 give max(40, 50) = 50 per flex, so
  // 150 plus the inflexible sum.
  if (sizing == config_.direction) {
    double inflexible = 0, maxPerFlex = 0;
    int totalFlex = 0;
    for (const auto& cp : children()) {
      const int flex = data(*cp).flex;
      const double v = along(*cp, sizing, extent);
      if (flex > 0) {
        totalFlex += flex;
        maxPerFlex = std::max(maxPerFlex, v / flex);
      } else {
        inflexible += v;
      }
    }
    return inflexible + maxPerFlex * totalFlex;
  }
  int totalFlex = 0;
  double inflexibleMain = 0, result = 0;
  for (const auto& cp : children()) {
    if (data(*cp).flex > 0) {
      totalFlex += data(*cp).flex;
      continue;
    }
    // Across, a child without flex is measured at its natural main length; flexible ones at their
    // share of what is left of extent, or unbounded when extent is.
    const double m =
        h ? cp->get_max_intrinsic_width(kInfinity) : cp->get_max_intrinsic_height(kInfinity);
    inflexibleMain += m;
    result = std::max(result, along(*cp, sizing, m));
  }
  if (totalFlex > 0) {
    const double perFlex =
        std::isfinite(extent) ? std::max(0.0, extent - inflexibleMain) / totalFlex : kInfinity;
    for (const auto& cp : children()) {
      const int flex = data(*cp).flex;
      if (flex > 0) result = std::max(result, along(*cp, sizing, perFlex * flex));
    }
  }
  return result;
}

double RenderHtmlFlex::compute_min_intrinsic_width(double h) {
  return intrinsic(Axis::kHorizontal, h, false);
}
double RenderHtmlFlex::compute_max_intrinsic_width(double h) {
  return intrinsic(Axis::kHorizontal, h, true);
}
double RenderHtmlFlex::compute_min_intrinsic_height(double w) {
  return intrinsic(Axis::kVertical, w, false);
}
double RenderHtmlFlex::compute_max_intrinsic_height(double w) {
  return intrinsic(Axis::kVertical, w, true);
}

std::optional<double> RenderHtmlFlex::compute_distance_to_actual_baseline(ui::TextBaseline b) {
  // A row reports the highest baseline of its children, a column that of its first child.
  return horizontal() ? highest_child_baseline(b) : first_child_baseline(b);
}

void RenderHtmlFlex::paint(ui::PaintingContext& context, Offset offset) {
  // A box of no area whose children still overflow paints nothing; the tolerance ignores
  // floating-point leftovers from the shares.
  if (overflow_ > 1e-10 && size().is_empty()) return;
  paint_children(context, offset);
}

}  // namespace velmora::html
