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
  // One entry of a column as it builds: a view, a gap that a child built (a height placeholder
  // in `view`), or a column's own margin. A margin stays its column and side until it must
  // become a widget: most merge with their neighbours or become a gap's box first.
  struct Entry {
    ui::WidgetPtr view;
    const ColumnPlaceholder* marginOf = nullptr;
    bool top = false;
    bool gap = false;
  };
  struct GapRun;

  ui::CrossAxisAlignment crossAxis(ui::BuildContext& context, ui::TextDirection& dir) const;
  // Appends the column's entries to `out`. A nested column (one of its parent's children) leaves
  // its first and last runs of gaps as they are, for its parent to merge with its own, and adds
  // no empty box; otherwise each of those runs becomes one height placeholder.
  void buildChildrenInto(ui::BuildContext& context, std::vector<Entry>& out, bool nested) const;
  static std::vector<ui::WidgetPtr> takeViews(std::vector<Entry>& entries);

  std::vector<PlaceholderPtr> children_;
  CoreBuildTree* tree_;
  WidgetFactory* factory_;
  CssLength top_, bottom_;
  bool isBody_ = false;
  bool hasTop_ = false, hasBottom_ = false;
};

}  // namespace velmora::html
