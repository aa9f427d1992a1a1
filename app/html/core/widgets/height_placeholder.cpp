#include "html/core/widgets/height_placeholder.h"

#include "html/core/core_widget_factory.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {

HeightPlaceholder::HeightPlaceholder(CssLength height, ResolversPtr resolvers,
                                     WidgetFactory& factory, std::string label)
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

std::optional<double> HeightPlaceholder::resolvedHeight(ui::BuildContext& context) const {
  std::optional<double> best;
  auto consider = [&](const std::pair<CssLength, ResolversPtr>& h) {
    PropertiesPtr props = h.second->resolve(context);
    auto v = h.first.getValue(props->style());
    if (v && (!best || *v > *best)) best = v;
  };
  consider(first_);
  for (const auto& h : merged_) consider(h);
  return best;
}

ui::WidgetPtr HeightPlaceholder::buildNow(ui::BuildContext& context) const {
  if (factory_->skipBuildHeightPlaceholder(context)) {
    return std::const_pointer_cast<WidgetPlaceholder>(shared_from_this());
  }
  return buildGap(context);
}

ui::WidgetPtr HeightPlaceholder::buildGap(ui::BuildContext& context) const {
  auto h = resolvedHeight(context);
  if (!h || *h <= 0) return widget0();
  return ui::make<ui::SizedBox>({std::nullopt, *h});
}

std::string HeightPlaceholder::toString() const {
  std::string out = "HeightPlaceholder(" + first_.first.toString();
  for (const auto& h : merged_) out += ", " + h.first.toString();
  return out + ")";
}

}  // namespace velmora::html
