/*
 * Wrap layout lives in one routine, run, shared by real and dry layout. It lays each child out, or
 * only measures it when dry, under the cross-axis limit and packs children into runs along the
 * main axis. It sizes the wrap from the longest run and the stacked run thicknesses. In real
 * layout it then places runs by the run alignment, and children within each run by the main and
 * cross alignments. Intrinsic sizes along the main axis come from the children; those across it
 * come from a dry layout.
 */
#include "ui/rendering/render_wrap.h"

#include <cmath>

namespace velmora::ui {

namespace {
// Splits free space into a leading gap and an extra gap between n items. With free 60 over 3
// items, kSpaceBetween gives 30 between, kSpaceAround gives 20 between and 10 leading, and
// kSpaceEvenly gives 15 for both.
void spacing_for(WrapAlignment a, double free, std::size_t n, double& leading, double& between) {
  leading = between = 0;
  switch (a) {
    case WrapAlignment::kStart:
      break;
    case WrapAlignment::kEnd:
      leading = free;
      break;
    case WrapAlignment::kCenter:
      leading = free / 2;
      break;
    case WrapAlignment::kSpaceBetween:
      between = n > 1 ? free / double(n - 1) : 0;
      break;
    case WrapAlignment::kSpaceAround:
      between = n > 0 ? free / double(n) : 0;
      leading = between / 2;
      break;
    case WrapAlignment::kSpaceEvenly:
      between = free / double(n + 1);
      leading = between;
      break;
  }
}
}  // namespace

Size RenderWrap::run(const BoxConstraints& c, bool dry) {
  bool horizontal = direction_ == Axis::kHorizontal;
  double limit = horizontal ? c.max_width : c.max_height;
  BoxConstraints inner = horizontal ? BoxConstraints{0, c.max_width, 0, kInfinity}
                                    : BoxConstraints{0, kInfinity, 0, c.max_height};
  struct Run {
    std::vector<RenderBox*> kids;
    std::vector<Size> sizes;
    double main = 0, cross = 0;
  };
  std::vector<Run> runs(1);
  for (const auto& cp : children()) {
    Size s;
    if (dry) {
      s = cp->get_dry_layout(inner);
    } else {
      cp->layout(inner, true);
      s = cp->size();
    }
    double m = horizontal ? s.width : s.height, x = horizontal ? s.height : s.width;
    Run* r = &runs.back();
    // A child starts a new run only if the current run already holds something, so an oversized
    // child still gets a run of its own. With limit 100, spacing 10 and widths 40, 40, 40, the
    // runs are 90 and 40. The 1e-9 absorbs rounding.
    if (!r->kids.empty() && r->main + spacing_ + m > limit + 1e-9) {
      runs.emplace_back();
      r = &runs.back();
    }
    if (!r->kids.empty()) r->main += spacing_;
    r->main += m;
    r->cross = std::max(r->cross, x);
    r->kids.push_back(cp.get());
    r->sizes.push_back(s);
  }
  // Drops the empty first run that is left when there are no children.
  if (runs.back().kids.empty()) runs.pop_back();
  double main_extent = 0, cross_extent = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    main_extent = std::max(main_extent, runs[i].main);
    cross_extent += runs[i].cross + (i ? run_spacing_ : 0);
  }
  Size size =
      c.constrain(horizontal ? Size{main_extent, cross_extent} : Size{cross_extent, main_extent});
  // Dry layout stops here and leaves child offsets untouched.
  if (dry) return size;
  double cont_main = horizontal ? size.width : size.height,
         cont_cross = horizontal ? size.height : size.width;
  double run_leading, run_between;
  spacing_for(run_alignment_, std::max(0.0, cont_cross - cross_extent), runs.size(), run_leading,
              run_between);
  double cross_pos = run_leading;
  for (const Run& r : runs) {
    double leading, between;
    spacing_for(alignment_, std::max(0.0, cont_main - r.main), r.kids.size(), leading, between);
    double pos = leading;
    for (std::size_t i = 0; i < r.kids.size(); ++i) {
      Size s = r.sizes[i];
      double m = horizontal ? s.width : s.height, x = horizontal ? s.height : s.width;
      double off = cross_alignment_ == WrapCrossAlignment::kStart ? 0
                   : cross_alignment_ == WrapCrossAlignment::kEnd ? r.cross - x
                                                                  : (r.cross - x) / 2;
      data(*r.kids[i]).offset =
          horizontal ? Offset{pos, cross_pos + off} : Offset{cross_pos + off, pos};
      // The alignment gap is added on top of spacing_ between children.
      pos += m + spacing_ + between;
    }
    cross_pos += r.cross + run_spacing_ + run_between;
  }
  return size;
}

void RenderWrap::perform_layout() {
  set_size(run(constraints(), false));
}
Size RenderWrap::compute_dry_layout(const BoxConstraints& c) {
  return run(c, true);
}

double RenderWrap::compute_min_intrinsic_width(double h) {
  if (direction_ == Axis::kHorizontal) {
    double r = 0;
    // Across runs, the narrowest the wrap can get is its widest child, since each child may sit in
    // a run of its own.
    for (const auto& c : children()) r = std::max(r, c->get_min_intrinsic_width(kInfinity));
    return r;
  }
  return get_dry_layout(BoxConstraints{0, kInfinity, 0, h}).width;
}
double RenderWrap::compute_max_intrinsic_width(double h) {
  if (direction_ == Axis::kHorizontal) {
    double r = 0;
    for (const auto& c : children()) r += c->get_max_intrinsic_width(kInfinity);
    // All children in one run: the sum of their widths plus spacing between each pair.
    return r + spacing_ * double(child_count() > 0 ? child_count() - 1 : 0);
  }
  return get_dry_layout(BoxConstraints{0, kInfinity, 0, h}).width;
}
double RenderWrap::compute_min_intrinsic_height(double w) {
  if (direction_ == Axis::kHorizontal)
    return get_dry_layout(BoxConstraints{0, w, 0, kInfinity}).height;
  double r = 0;
  for (const auto& c : children()) r = std::max(r, c->get_min_intrinsic_height(kInfinity));
  return r;
}
double RenderWrap::compute_max_intrinsic_height(double w) {
  if (direction_ == Axis::kHorizontal)
    return get_dry_layout(BoxConstraints{0, w, 0, kInfinity}).height;
  double r = 0;
  for (const auto& c : children()) r += c->get_max_intrinsic_height(kInfinity);
  return r + spacing_ * double(child_count() > 0 ? child_count() - 1 : 0);
}

}  // namespace velmora::ui
