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
      factory_(&factory) {}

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
  std::vector<ui::WidgetPtr> built;
  factory_->setSkipBuildHeightPlaceholder(context, true);
  struct Lower {
    WidgetFactory* f;
    ui::BuildContext& c;
    ~Lower() { f->setSkipBuildHeightPlaceholder(c, false); }
  } lower{factory_, context};
  for (const auto& child : children_) {
    if (auto* column = dynamic_cast<const ColumnPlaceholder*>(child.get())) {
      for (auto& w : column->buildChildren(context)) {
        if (!isWidget0(w)) built.push_back(std::move(w));
      }
      continue;
    }
    ui::WidgetPtr w = child->buildNow(context);
    if (w && !isWidget0(w)) built.push_back(std::move(w));
  }

  auto asHeight = [](const ui::WidgetPtr& w) {
    return std::dynamic_pointer_cast<const HeightPlaceholder>(w);
  };
  // Merging changes a placeholder, so merged ones are copies that never leak into the tree.
  auto copyOf = [](const std::shared_ptr<const HeightPlaceholder>& h) {
    return std::make_shared<HeightPlaceholder>(*h);
  };
  std::shared_ptr<HeightPlaceholder> top, bottom;
  std::vector<ui::WidgetPtr> list;
  std::size_t i = 0;
  for (; i < built.size(); ++i) {
    auto h = asHeight(built[i]);
    if (!h) break;
    if (top) {
      top->mergeWith(*h);
    } else {
      top = copyOf(h);
    }
  }
  std::shared_ptr<HeightPlaceholder> lastHeight;
  for (; i < built.size(); ++i) {
    if (auto h = asHeight(built[i])) {
      if (lastHeight) {
        lastHeight->mergeWith(*h);
        continue;
      }
      lastHeight = copyOf(h);
      list.push_back(lastHeight);
      continue;
    }
    lastHeight = nullptr;
    list.push_back(built[i]);
  }
  if (!list.empty() && asHeight(list.back())) {
    bottom = std::const_pointer_cast<HeightPlaceholder>(asHeight(list.back()));
    list.pop_back();
  }

  std::vector<ui::WidgetPtr> result;
  if (top) result.push_back(top);
  if (!list.empty()) {
    ui::TextDirection dir;
    ui::CrossAxisAlignment cross = crossAxis(context, dir);
    ui::WidgetPtr stack = factory_->buildColumnWidget(std::move(list), cross, dir);
    result.push_back(applyBuilders(context, stack));
  }
  if (bottom) result.push_back(bottom);
  return result;
}

ui::WidgetPtr ColumnPlaceholder::buildNow(ui::BuildContext& context) const {
  ui::TextDirection dir;
  ui::CrossAxisAlignment cross = crossAxis(context, dir);
  ui::WidgetPtr stack = factory_->buildColumnWidget(buildChildren(context), cross, dir);
  if (isBody_) return factory_->buildBodyWidget(context, stack);
  return stack;
}

}  // namespace velmora::html
