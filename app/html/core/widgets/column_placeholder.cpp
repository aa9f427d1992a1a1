#include "html/core/widgets/column_placeholder.h"

#include <iterator>
#include <span>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/widgets/css_sizing.h"
#include "html/core/widgets/height_placeholder.h"
#include "html/core/widgets/loose_min_width.h"

namespace velmora::html {

namespace {

// A stack that does not stretch its views lays each out with no minimum width: a loose minimum
// width around one is what it gets anyway, and its box is left out.
ui::WidgetPtr inStack(ui::WidgetPtr view, ui::CrossAxisAlignment cross) {
  if (cross == ui::CrossAxisAlignment::kStretch || !view) return view;
  const ui::Widget& w = *view;
  if (w.family() != LooseMinWidth::familyTag() || w.key != ui::Key()) return view;
  const auto& loose = static_cast<const LooseMinWidth&>(w);
  return loose.child ? loose.child : view;
}

}  // namespace

ColumnPlaceholder::ColumnPlaceholder(std::vector<PlaceholderPtr> children, CoreBuildTree& tree,
                                     WidgetFactory& factory)
    : WidgetPlaceholder(nullptr, PlaceholderLabel::of(tree.element(), "--column")),
      children_(std::move(children)),
      tree_(&tree),
      factory_(&factory) {
  kind_ = kKind;
}

ui::CrossAxisAlignment ColumnPlaceholder::crossAxis(ui::BuildContext& context,
                                                    ui::TextDirection& dir) const {
  PropertiesPtr props = tree_->inheritanceResolvers()->resolve(context);
  auto* d = props->get<ui::TextDirection>();
  dir = d ? *d : ui::TextDirection::kLtr;
  bool rtl = dir == ui::TextDirection::kRtl;
  auto* a = props->get<ui::TextAlign>();
  switch (a ? *a : ui::TextAlign::kStart) {
    case ui::TextAlign::kLeft:
      return rtl ? ui::CrossAxisAlignment::kEnd : ui::CrossAxisAlignment::kStart;
    case ui::TextAlign::kRight:
      return rtl ? ui::CrossAxisAlignment::kStart : ui::CrossAxisAlignment::kEnd;
    case ui::TextAlign::kCenter:
      return ui::CrossAxisAlignment::kCenter;
    case ui::TextAlign::kEnd:
      return ui::CrossAxisAlignment::kEnd;
    default:
      return ui::CrossAxisAlignment::kStart;
  }
}

std::shared_ptr<ColumnPlaceholder> ColumnPlaceholder::withMargins(
    PlaceholderPtr view, const std::optional<CssLength>& top,
    const std::optional<CssLength>& bottom, CoreBuildTree& tree, WidgetFactory& factory) {
  auto column = std::make_shared<ColumnPlaceholder>(std::vector<PlaceholderPtr>{}, tree, factory);
  column->child_ = std::move(view);
  column->hasTop_ = top.has_value();
  column->hasBottom_ = bottom.has_value();
  if (top) column->top_ = *top;
  if (bottom) column->bottom_ = *bottom;
  return column;
}

// A run of adjacent gap entries, built or merged as one.
struct ColumnPlaceholder::GapRun {
  std::span<const Entry> entries;

  static const CssLength& height(const Entry& e) {
    return e.top ? e.marginOf->top_ : e.marginOf->bottom_;
  }
  static std::shared_ptr<HeightPlaceholder> placeholderOf(const Entry& margin) {
    const ColumnPlaceholder& c = *margin.marginOf;
    return HeightPlaceholder::make(
        height(margin), c.tree_->inheritanceResolvers(), *c.factory_,
        PlaceholderLabel::of(c.tree_->element(), margin.top ? "--marginTop" : "--marginBottom"));
  }
  static const HeightPlaceholder& built(const Entry& e) {
    return static_cast<const HeightPlaceholder&>(*e.view);
  }

  // The height of the gap merged from the run, without merging (none when none resolves).
  std::optional<double> resolvedHeight(ui::BuildContext& context) const {
    std::optional<double> best;
    for (const Entry& e : entries) {
      if (e.marginOf) {
        HeightPlaceholder::considerHeight(context, height(e),
                                          e.marginOf->tree_->inheritanceResolvers(), best);
      } else {
        built(e).considerHeights(context, best);
      }
    }
    return best;
  }

  // The run as one gap: a lone built gap is itself, more merge into a copy of the first, so that
  // merging never changes the placeholder tree.
  ui::WidgetPtr merged() const {
    const Entry& first = entries.front();
    std::shared_ptr<HeightPlaceholder> out;
    if (first.marginOf) {
      out = placeholderOf(first);
    } else if (entries.size() == 1) {
      return first.view;
    } else {
      out = std::make_shared<HeightPlaceholder>(built(first));
    }
    if (entries.size() == 1) return out;
    std::size_t count = out->heightCount();
    for (const Entry& e : entries.subspan(1)) count += e.marginOf ? 1 : built(e).heightCount();
    out->reserveHeights(count);
    for (const Entry& e : entries.subspan(1)) {
      if (e.marginOf) {
        out->mergeWith(height(e), e.marginOf->tree_->inheritanceResolvers());
      } else {
        out->mergeWith(built(e));
      }
    }
    return out;
  }
};

std::vector<ui::WidgetPtr> ColumnPlaceholder::takeViews(std::vector<Entry>& entries) {
  std::vector<ui::WidgetPtr> views;
  views.reserve(entries.size());
  for (Entry& e : entries) views.push_back(std::move(e.view));
  return views;
}

std::vector<ui::WidgetPtr> ColumnPlaceholder::buildChildren(ui::BuildContext& context) const {
  std::vector<Entry> entries;
  buildChildrenInto(context, entries, false);
  return takeViews(entries);
}

void ColumnPlaceholder::buildChildrenInto(ui::BuildContext& context, std::vector<Entry>& out,
                                          bool nested) const {
  // The children are built at the end of `out` and sorted out in place there (a nested column
  // adds its entries at the end as well), so that only a stack of two views or more needs a
  // list of its own.
  const std::size_t base = out.size();
  out.reserve(base + children_.size() + std::size_t(bool(child_)) + std::size_t(hasTop_) +
              std::size_t(hasBottom_));
  factory_->setSkipBuildHeightPlaceholder(context, true);
  struct Lower {
    WidgetFactory* f;
    ui::BuildContext& c;
    ~Lower() { f->setSkipBuildHeightPlaceholder(c, false); }
  } lower{factory_, context};
  auto add = [&](const WidgetPlaceholder& child) {
    if (auto* column = placeholderCast<ColumnPlaceholder>(&child)) {
      column->buildChildrenInto(context, out, true);
      return;
    }
    ui::WidgetPtr w = child.buildNow(context);
    if (!w || isWidget0(w)) return;
    const bool gap = placeholderCast<HeightPlaceholder>(w.get()) != nullptr;
    out.push_back({std::move(w), nullptr, false, gap});
  };
  if (hasTop_) out.push_back({nullptr, this, true, true});
  // A column with margins holds its one view as its child.
  if (auto* view = placeholderCast(child_.get())) add(*view);
  for (const auto& child : children_) add(*child);
  if (hasBottom_) out.push_back({nullptr, this, false, true});

  const std::size_t end = out.size();
  // The gaps before the first view and after the last pass out as one gap each.
  std::size_t topEnd = base;
  while (topEnd < end && out[topEnd].gap) ++topEnd;
  std::size_t bottomBegin = end;
  while (bottomBegin > topEnd && out[bottomBegin - 1].gap) --bottomBegin;
  auto runOf = [&](std::size_t from, std::size_t to) {
    return GapRun{std::span<const Entry>(out.data() + from, to - from)};
  };

  // Between two views, each run of gaps merges with nothing more: its box is built here rather
  // than by a view of its own, or, next to a sized block, it is that block's padding (a page
  // has a gap between most two blocks). The stack is made in place from topEnd: it never runs
  // ahead of the walk.
  PaddedValues padded;
  std::size_t n = topEnd;
  for (std::size_t i = topEnd; i < bottomBegin;) {
    if (!out[i].gap) {
      if (n != i) out[n] = std::move(out[i]);
      ++n;
      ++i;
      continue;
    }
    std::size_t runEnd = i + 1;
    while (runEnd < bottomBegin && out[runEnd].gap) ++runEnd;
    const std::optional<double> h = runOf(i, runEnd).resolvedHeight(context);
    i = runEnd;
    if (h && *h > 0) {
      // The block below takes it above itself, else the block above below itself: in a stack
      // either lays out, paints and hits as the gap between them did.
      if (ui::WidgetPtr below = CssSizing::padded(*out[i].view, {0, *h, 0, 0}, &padded)) {
        out[i].view = std::move(below);
        continue;
      }
      if (n > topEnd) {
        if (ui::WidgetPtr above = CssSizing::padded(*out[n - 1].view, {0, 0, 0, *h}, &padded)) {
          out[n - 1].view = std::move(above);
          continue;
        }
      }
    }
    out[n++] = {HeightPlaceholder::gapOf(h)};
  }

  ui::WidgetPtr stack;
  if (n - topEnd == 1) {
    // A column of one view is that view.
    stack = std::move(out[topEnd].view);
  } else if (n > topEnd) {
    ui::TextDirection dir;
    ui::CrossAxisAlignment cross = crossAxis(context, dir);
    std::vector<ui::WidgetPtr> list;
    list.reserve(n - topEnd);
    for (std::size_t i = topEnd; i < n; ++i) {
      list.push_back(inStack(std::move(out[i].view), cross));
    }
    stack = factory_->buildColumnWidget(std::move(list), cross, dir);
  }
  if (stack) stack = applyBuilders(context, std::move(stack));

  if (nested) {
    // The first and last gaps stay entries, to merge with the parent's; the stack goes between
    // them unless it is the empty box.
    std::size_t at = topEnd;
    if (stack && !isWidget0(stack)) out[at++] = {std::move(stack)};
    for (std::size_t i = bottomBegin; i < end; ++i, ++at) {
      if (at != i) out[at] = std::move(out[i]);
    }
    out.resize(at);
    return;
  }
  ui::WidgetPtr top = topEnd > base ? runOf(base, topEnd).merged() : nullptr;
  ui::WidgetPtr bottom = end > bottomBegin ? runOf(bottomBegin, end).merged() : nullptr;
  out.resize(base);
  if (top) out.push_back({std::move(top)});
  if (stack) out.push_back({std::move(stack)});
  if (bottom) out.push_back({std::move(bottom)});
}

ui::WidgetPtr ColumnPlaceholder::buildNow(ui::BuildContext& context) const {
  ui::TextDirection dir;
  ui::CrossAxisAlignment cross = crossAxis(context, dir);
  std::vector<Entry> entries;
  buildChildrenInto(context, entries, false);
  // A column of one view is that view, without a list of views in between.
  ui::WidgetPtr stack = entries.size() == 1
                            ? std::move(entries.front().view)
                            : factory_->buildColumnWidget(takeViews(entries), cross, dir);
  if (isBody_) return factory_->buildBodyWidget(context, stack);
  return stack;
}

}  // namespace velmora::html
