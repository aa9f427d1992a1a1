#include "html/core/widgets/column_placeholder.h"

#include <iterator>
#include <span>
#include <typeinfo>

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/widgets/height_placeholder.h"
#include "html/core/widgets/loose_min_width.h"

namespace velmora::html {

namespace {

// A stack that does not stretch its views lays each out with no minimum width: a loose minimum
// width around one is what it gets anyway, and its box is left out.
ui::WidgetPtr inStack(ui::WidgetPtr view, ui::CrossAxisAlignment cross) {
  if (cross == ui::CrossAxisAlignment::kStretch || !view) return view;
  const ui::Widget& w = *view;
  if (typeid(w) != typeid(LooseMinWidth) || w.key != ui::Key()) return view;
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

std::vector<ui::WidgetPtr> ColumnPlaceholder::buildChildren(ui::BuildContext& context) const {
  std::vector<ui::WidgetPtr> result;
  buildChildrenInto(context, result, false);
  return result;
}

void ColumnPlaceholder::buildChildrenInto(ui::BuildContext& context,
                                          std::vector<ui::WidgetPtr>& out, bool skipEmpty) const {
  // The children are built at the end of `out` and sorted out in place there (a nested column
  // adds its views at the end as well), so that only a stack of two views or more needs a list
  // of its own.
  const std::size_t base = out.size();
  out.reserve(base + children_.size() + std::size_t(bool(child_)) + std::size_t(hasTop_) +
              std::size_t(hasBottom_));
  factory_->setSkipBuildHeightPlaceholder(context, true);
  struct Lower {
    WidgetFactory* f;
    ui::BuildContext& c;
    ~Lower() { f->setSkipBuildHeightPlaceholder(c, false); }
  } lower{factory_, context};
  // A margin's gap is what its placeholder builds as a column's child: the placeholder itself.
  auto margin = [&](const CssLength& height, const char* suffix) {
    out.push_back(HeightPlaceholder::make(height, tree_->inheritanceResolvers(), *factory_,
                                          PlaceholderLabel::of(tree_->element(), suffix)));
  };
  auto add = [&](const WidgetPlaceholder& child) {
    if (auto* column = placeholderCast<ColumnPlaceholder>(&child)) {
      column->buildChildrenInto(context, out, true);
      return;
    }
    ui::WidgetPtr w = child.buildNow(context);
    if (w && !isWidget0(w)) out.push_back(std::move(w));
  };
  if (hasTop_) margin(top_, "--marginTop");
  // A column with margins holds its one view as its child.
  if (auto* view = placeholderCast(child_.get())) add(*view);
  for (const auto& child : children_) add(*child);
  if (hasBottom_) margin(bottom_, "--marginBottom");

  const std::size_t end = out.size();
  auto isGap = [&](std::size_t i) {
    return placeholderCast<HeightPlaceholder>(out[i].get()) != nullptr;
  };
  // The gaps before the first view and after the last pass out as one gap each.
  std::size_t topEnd = base;
  while (topEnd < end && isGap(topEnd)) ++topEnd;
  std::size_t bottomBegin = end;
  while (bottomBegin > topEnd && isGap(bottomBegin - 1)) --bottomBegin;
  auto runOf = [&](std::size_t from, std::size_t to) {
    return std::span<const ui::WidgetPtr>(out.data() + from, to - from);
  };
  ui::WidgetPtr top = topEnd > base ? HeightPlaceholder::merged(runOf(base, topEnd)) : nullptr;
  ui::WidgetPtr bottom =
      end > bottomBegin ? HeightPlaceholder::merged(runOf(bottomBegin, end)) : nullptr;

  // Between two views, each run of gaps merges with nothing more: its box is built here rather
  // than by a view of its own. The stack is made in place from topEnd: it never runs ahead of
  // the walk.
  std::size_t n = topEnd;
  for (std::size_t i = topEnd; i < bottomBegin;) {
    if (!isGap(i)) {
      if (n != i) out[n] = std::move(out[i]);
      ++n;
      ++i;
      continue;
    }
    std::size_t runEnd = i + 1;
    while (runEnd < bottomBegin && isGap(runEnd)) ++runEnd;
    out[n++] = HeightPlaceholder::buildGap(context, runOf(i, runEnd));
    i = runEnd;
  }

  ui::WidgetPtr stack;
  if (n - topEnd == 1) {
    // A column of one view is that view.
    stack = std::move(out[topEnd]);
  } else if (n > topEnd) {
    ui::TextDirection dir;
    ui::CrossAxisAlignment cross = crossAxis(context, dir);
    std::vector<ui::WidgetPtr> list;
    list.reserve(n - topEnd);
    for (std::size_t i = topEnd; i < n; ++i) list.push_back(inStack(std::move(out[i]), cross));
    stack = factory_->buildColumnWidget(std::move(list), cross, dir);
  }
  out.resize(base);

  auto emit = [&](ui::WidgetPtr w) {
    if (!skipEmpty || !isWidget0(w)) out.push_back(std::move(w));
  };
  if (top) emit(std::move(top));
  if (stack) emit(applyBuilders(context, std::move(stack)));
  if (bottom) emit(std::move(bottom));
}

ui::WidgetPtr ColumnPlaceholder::buildNow(ui::BuildContext& context) const {
  ui::TextDirection dir;
  ui::CrossAxisAlignment cross = crossAxis(context, dir);
  ui::WidgetPtr stack = factory_->buildColumnWidget(buildChildren(context), cross, dir);
  if (isBody_) return factory_->buildBodyWidget(context, stack);
  return stack;
}

}  // namespace velmora::html
