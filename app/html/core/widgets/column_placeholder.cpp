#include "html/core/widgets/column_placeholder.h"

#include "html/core/core_widget_factory.h"
#include "html/core/internal/core_build_tree.h"
#include "html/core/widgets/height_placeholder.h"

namespace velmora::html {

ColumnPlaceholder::ColumnPlaceholder(std::vector<PlaceholderPtr> children, CoreBuildTree& tree,
                                     WidgetFactory& factory)
    : WidgetPlaceholder(nullptr, tree.tagName() + "--column"),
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

std::vector<ui::WidgetPtr> ColumnPlaceholder::buildChildren(ui::BuildContext& context) const {
  std::vector<ui::WidgetPtr> result;
  buildChildrenInto(context, result, false);
  return result;
}

void ColumnPlaceholder::buildChildrenInto(ui::BuildContext& context,
                                          std::vector<ui::WidgetPtr>& out, bool skipEmpty) const {
  std::vector<ui::WidgetPtr> built;
  built.reserve(children_.size());
  factory_->setSkipBuildHeightPlaceholder(context, true);
  struct Lower {
    WidgetFactory* f;
    ui::BuildContext& c;
    ~Lower() { f->setSkipBuildHeightPlaceholder(c, false); }
  } lower{factory_, context};
  for (const auto& child : children_) {
    if (auto* column = placeholderCast<ColumnPlaceholder>(child.get())) {
      column->buildChildrenInto(context, built, true);
      continue;
    }
    ui::WidgetPtr w = child->buildNow(context);
    if (w && !isWidget0(w)) built.push_back(std::move(w));
  }

  auto asHeight = [](const ui::WidgetPtr& w) { return placeholderCast<HeightPlaceholder>(w); };
  // Merging changes a placeholder, so a gap is copied when a second one merges into it: the
  // merged copies never leak into the placeholder tree, and a lone gap is used as it is.
  auto merge = [](ui::WidgetPtr& into, bool& copied, const HeightPlaceholder& other) {
    auto h = std::const_pointer_cast<HeightPlaceholder>(
        std::static_pointer_cast<const HeightPlaceholder>(into));
    if (!copied) {
      h = std::make_shared<HeightPlaceholder>(*h);
      into = h;
      copied = true;
    }
    h->mergeWith(other);
  };
  ui::WidgetPtr top, bottom;
  bool topCopied = false;
  std::size_t i = 0;
  for (; i < built.size(); ++i) {
    auto h = asHeight(built[i]);
    if (!h) break;
    if (top) {
      merge(top, topCopied, *h);
    } else {
      top = built[i];
    }
  }
  // The list is made in place at the front of `built`: it never runs ahead of the walk.
  std::size_t n = 0;
  auto keep = [&](std::size_t at) {
    if (n != at) built[n] = std::move(built[at]);
    ++n;
  };
  // The gap at the end of the list while the widgets seen last are gaps.
  bool inGap = false, gapCopied = false;
  for (; i < built.size(); ++i) {
    if (auto h = asHeight(built[i])) {
      if (inGap) {
        merge(built[n - 1], gapCopied, *h);
        continue;
      }
      keep(i);
      inGap = true;
      gapCopied = false;
      continue;
    }
    inGap = false;
    keep(i);
  }
  built.resize(n);
  std::vector<ui::WidgetPtr>& list = built;
  if (!list.empty() && asHeight(list.back())) {
    bottom = list.back();
    list.pop_back();
  }

  // A gap between two views of this column merges with nothing more: its box is built here
  // rather than by a view of its own.
  for (auto& w : list) {
    if (auto h = asHeight(w)) w = h->buildGap(context);
  }

  auto emit = [&](ui::WidgetPtr w) {
    if (!skipEmpty || !isWidget0(w)) out.push_back(std::move(w));
  };
  if (top) emit(std::move(top));
  if (!list.empty()) {
    ui::TextDirection dir;
    ui::CrossAxisAlignment cross = crossAxis(context, dir);
    ui::WidgetPtr stack = factory_->buildColumnWidget(std::move(list), cross, dir);
    emit(applyBuilders(context, stack));
  }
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
