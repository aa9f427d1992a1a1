// The placeholder of a vertical gap (a margin, a lone line break). Adjacent gaps of a column
// merge into one that builds a box as tall as the largest of their heights.
#pragma once

#include <span>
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
  void mergeWith(const HeightPlaceholder& other);
  // A run of adjacent gaps (each a HeightPlaceholder) as one: a lone gap is itself, more merge
  // into a copy of the first, so that merging never changes the placeholder tree.
  static ui::WidgetPtr merged(std::span<const ui::WidgetPtr> run);
  // The largest resolved height, or none when none resolves.
  std::optional<double> resolvedHeight(ui::BuildContext& context) const;
  ui::WidgetPtr buildNow(ui::BuildContext& context) const override;
  // The gap's box (or the empty box), also where the context keeps gaps unbuilt.
  ui::WidgetPtr buildGap(ui::BuildContext& context) const;
  // The box of a run of adjacent gaps: what the gap merged from them builds, without merging.
  static ui::WidgetPtr buildGap(ui::BuildContext& context, std::span<const ui::WidgetPtr> run);
  std::string toString() const override;

 private:
  static ui::WidgetPtr gapOf(std::optional<double> height);
  // Raises `best` to this gap's heights that resolve higher, in the order a merge keeps them.
  void considerHeights(ui::BuildContext& context, std::optional<double>& best) const;

  // The gap's own height, and those merged into it (most gaps merge with none).
  std::pair<CssLength, ResolversPtr> first_;
  std::vector<std::pair<CssLength, ResolversPtr>> merged_;
  WidgetFactory* factory_;
};

}  // namespace velmora::html
