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

void HeightPlaceholder::mergeWith(const HeightPlaceholder& other) {
  merged_.reserve(merged_.size() + 1 + other.merged_.size());
  merged_.push_back(other.first_);
  merged_.insert(merged_.end(), other.merged_.begin(), other.merged_.end());
}

ui::WidgetPtr HeightPlaceholder::merged(std::span<const ui::WidgetPtr> run) {
  if (run.size() == 1) return run.front();
  auto out = std::make_shared<HeightPlaceholder>(static_cast<const HeightPlaceholder&>(*run[0]));
  std::size_t count = out->merged_.size();
  for (const auto& w : run.subspan(1)) {
    count += 1 + static_cast<const HeightPlaceholder&>(*w).merged_.size();
  }
  out->merged_.reserve(count);
  for (const auto& w : run.subspan(1)) out->mergeWith(static_cast<const HeightPlaceholder&>(*w));
  return out;
}

void HeightPlaceholder::considerHeights(ui::BuildContext& context,
                                        std::optional<double>& best) const {
  auto consider = [&](const std::pair<CssLength, ResolversPtr>& h) {
    PropertiesPtr props = h.second->resolve(context);
    auto v = h.first.getValue(props->style());
    if (v && (!best || *v > *best)) best = v;
  };
  consider(first_);
  for (const auto& h : merged_) consider(h);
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
  if (!h || *h <= 0) return widget0();
  return std::make_shared<const VerticalGap>(*h);
}

ui::WidgetPtr HeightPlaceholder::buildGap(ui::BuildContext& context) const {
  return gapOf(resolvedHeight(context));
}

ui::WidgetPtr HeightPlaceholder::buildGap(ui::BuildContext& context,
                                          std::span<const ui::WidgetPtr> run) {
  std::optional<double> best;
  for (const auto& w : run)
    static_cast<const HeightPlaceholder&>(*w).considerHeights(context, best);
  return gapOf(best);
}

std::string HeightPlaceholder::toString() const {
  std::string out = "HeightPlaceholder(" + first_.first.toString();
  for (const auto& h : merged_) out += ", " + h.first.toString();
  return out + ")";
}

}  // namespace velmora::html
