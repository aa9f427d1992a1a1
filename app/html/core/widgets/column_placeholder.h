// The placeholder that stacks an element's block children and collapses the vertical margins
// (height placeholders) between them to their maximum; the first and last margins pass out to
// the enclosing column.
#pragma once

#include <optional>
#include <vector>

#include "html/core/data/css_length.h"
#include "html/core/widgets/widget_placeholder.h"

namespace velmora::html {

class CoreBuildTree;
class WidgetFactory;

class ColumnPlaceholder : public WidgetPlaceholder {
 public:
  static constexpr Kind kKind = Kind::kColumn;
  ColumnPlaceholder(std::vector<PlaceholderPtr> children, CoreBuildTree& tree,
                    WidgetFactory& factory);
  // The body builder only marks this column as the body.
  PlaceholderPtr wrapWithBody(Builder) override {
    isBody_ = true;
    return shared_from_this();
  }
  // An element's view between the gaps of its top and bottom margins (one at least). The gaps
  // are made only as the column builds, and the view is held in place of a list: a page has a
  // column with margins for most blocks.
  static std::shared_ptr<ColumnPlaceholder> withMargins(PlaceholderPtr view,
                                                        const std::optional<CssLength>& top,
                                                        const std::optional<CssLength>& bottom,
                                                        CoreBuildTree& tree,
                                                        WidgetFactory& factory);
  void markAsBody() { isBody_ = true; }
  bool isBody() const { return isBody_; }
  // [top margin], [stack], [bottom margin], each only when present.
  std::vector<ui::WidgetPtr> buildChildren(ui::BuildContext& context) const;
  ui::WidgetPtr buildNow(ui::BuildContext& context) const override;
  bool isEmpty() const override { return children_.empty() && !child_; }

 private:
  ui::CrossAxisAlignment crossAxis(ui::BuildContext& context, ui::TextDirection& dir) const;
  // Appends what buildChildren answers to `out` (without empty boxes when skipEmpty): a nested
  // column's views join its parent's list without a list of their own.
  void buildChildrenInto(ui::BuildContext& context, std::vector<ui::WidgetPtr>& out,
                         bool skipEmpty) const;

  std::vector<PlaceholderPtr> children_;
  CoreBuildTree* tree_;
  WidgetFactory* factory_;
  CssLength top_, bottom_;
  bool isBody_ = false;
  bool hasTop_ = false, hasBottom_ = false;
};

}  // namespace velmora::html
