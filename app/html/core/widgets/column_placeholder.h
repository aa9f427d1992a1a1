// The placeholder that stacks an element's block children and collapses the vertical margins
// (height placeholders) between them to their maximum; the first and last margins pass out to
// the enclosing column.
#pragma once

#include <vector>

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
  void markAsBody() { isBody_ = true; }
  bool isBody() const { return isBody_; }
  // [top margin], [stack], [bottom margin], each only when present.
  std::vector<ui::WidgetPtr> buildChildren(ui::BuildContext& context) const;
  ui::WidgetPtr buildNow(ui::BuildContext& context) const override;
  const std::vector<PlaceholderPtr>& placeholders() const { return children_; }
  bool isEmpty() const override { return children_.empty(); }

 private:
  ui::CrossAxisAlignment crossAxis(ui::BuildContext& context, ui::TextDirection& dir) const;
  // Appends what buildChildren answers to `out` (without empty boxes when skipEmpty): a nested
  // column's views join its parent's list without a list of their own.
  void buildChildrenInto(ui::BuildContext& context, std::vector<ui::WidgetPtr>& out,
                         bool skipEmpty) const;

  std::vector<PlaceholderPtr> children_;
  CoreBuildTree* tree_;
  WidgetFactory* factory_;
  bool isBody_ = false;
};

}  // namespace velmora::html
