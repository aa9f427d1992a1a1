// The placeholder of a vertical gap (a margin, a lone line break). Adjacent gaps of a column
// merge into one that builds a box as tall as the largest of their heights.
#pragma once

#include <utility>
#include <vector>

#include "html/core/data/css_length.h"
#include "html/core/data/inherited_properties.h"
#include "html/core/widgets/widget_placeholder.h"

namespace velmora::html {

class WidgetFactory;

class HeightPlaceholder : public WidgetPlaceholder {
 public:
  static constexpr Kind kKind = Kind::kHeight;
  HeightPlaceholder(CssLength height, ResolversPtr resolvers, WidgetFactory& factory,
                    PlaceholderLabel debugLabel);
  static std::shared_ptr<HeightPlaceholder> make(CssLength height, ResolversPtr resolvers,
                                                 WidgetFactory& factory,
                                                 PlaceholderLabel debugLabel) {
    return std::make_shared<HeightPlaceholder>(height, std::move(resolvers), factory,
                                               std::move(debugLabel));
  }
  const CssLength& height() const { return first_.first; }
  // Not empty: the gap builds even without a child or a builder.
  bool isEmpty() const override { return false; }
  // Merging keeps the heights in order: this gap's, then the other's (or the one given).
  void mergeWith(const HeightPlaceholder& other);
  void mergeWith(const CssLength& height, const ResolversPtr& resolvers) {
    merged_.emplace_back(height, resolvers);
  }
  // How many heights the gap holds, its own included; room for `count` of them.
  std::size_t heightCount() const { return 1 + merged_.size(); }
  void reserveHeights(std::size_t count) { merged_.reserve(count - 1); }
  // The largest resolved height, or none when none resolves.
  std::optional<double> resolvedHeight(ui::BuildContext& context) const;
  ui::WidgetPtr buildNow(ui::BuildContext& context) const override;
  // The gap's box (or the empty box), also where the context keeps gaps unbuilt.
  ui::WidgetPtr buildGap(ui::BuildContext& context) const;
  // Raises `best` to this gap's heights that resolve higher, in the order a merge keeps them:
  // gaps of a run considered in turn build what the gap merged from them builds.
  void considerHeights(ui::BuildContext& context, std::optional<double>& best) const;
  static void considerHeight(ui::BuildContext& context, const CssLength& height,
                             const ResolversPtr& resolvers, std::optional<double>& best);
  // The box of a gap of the largest height (the empty box for none).
  static ui::WidgetPtr gapOf(std::optional<double> height);
  std::string toString() const override;

 private:
  // The gap's own height, and those merged into it (most gaps merge with none).
  std::pair<CssLength, ResolversPtr> first_;
  std::vector<std::pair<CssLength, ResolversPtr>> merged_;
  WidgetFactory* factory_;
};

}  // namespace velmora::html
