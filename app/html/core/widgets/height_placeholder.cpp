/*
 * Holds one or more CSS heights, each with the resolvers that give its style, and stands for a
 * vertical gap of the largest height among them. When the factory says to skip building it,
 * buildNow returns the placeholder itself so a column can merge it with neighbouring gaps;
 * otherwise it becomes a VerticalGap, or the empty widget when no positive height resolves.
 */
#include "html/core/widgets/height_placeholder.h"

#include "html/core/core_widget_factory.h"
#include "html/core/widgets/vertical_gap.h"

namespace velmora::html {

HeightPlaceholder::HeightPlaceholder(CssLength height, ResolversPtr resolvers,
                                     WidgetFactory& factory, PlaceholderLabel label)
    : WidgetPlaceholder(nullptr, std::move(label)),
      first_(height, std::move(resolvers)),
      factory_(&factory) {
  kind_ = kKind;
}

// The other's heights are appended in order after this one's, and the other is left unchanged.
void HeightPlaceholder::mergeWith(const HeightPlaceholder& other) {
  merged_.reserve(merged_.size() + 1 + other.merged_.size());
  merged_.push_back(other.first_);
  merged_.insert(merged_.end(), other.merged_.begin(), other.merged_.end());
}

void HeightPlaceholder::considerHeight(ui::BuildContext& context, const CssLength& height,
                                       const ResolversPtr& resolvers, std::optional<double>& best) {
  PropertiesPtr props = resolvers->resolve(context);
  auto v = height.getValue(props->style());
  // Keeps the largest value, so heights of 8 and 16 give 16; a height that resolves to none is
  // skipped.
  if (v && (!best || *v > *best)) best = v;
}

void HeightPlaceholder::considerHeights(ui::BuildContext& context,
                                        std::optional<double>& best) const {
  considerHeight(context, first_.first, first_.second, best);
  for (const auto& h : merged_) considerHeight(context, h.first, h.second, best);
}

std::optional<double> HeightPlaceholder::resolvedHeight(ui::BuildContext& context) const {
  std::optional<double> best;
  considerHeights(context, best);
  return best;
}

ui::WidgetPtr HeightPlaceholder::buildNow(ui::BuildContext& context) const {
  if (factory_->skipBuildHeightPlaceholder(context)) {
    return std::const_pointer_cast<WidgetPlaceholder>(shared_from_this());
  }
  return buildGap(context);
}

ui::WidgetPtr HeightPlaceholder::gapOf(std::optional<double> h) {
  // A missing, zero or negative height takes no room and becomes the empty widget.
  if (!h || *h <= 0) return widget0();
  return std::make_shared<const VerticalGap>(*h);
}

ui::WidgetPtr HeightPlaceholder::buildGap(ui::BuildContext& context) const {
  return gapOf(resolvedHeight(context));
}

std::string HeightPlaceholder::toString() const {
  std::string out = "HeightPlaceholder(" + first_.first.toString();
  for (const auto& h : merged_) out += ", " + h.first.toString();
  return out + ")";
}

}  // namespace velmora::html
