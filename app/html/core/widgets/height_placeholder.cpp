#include "html/core/widgets/height_placeholder.h"

#include "html/core/core_widget_factory.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {

HeightPlaceholder::HeightPlaceholder(CssLength height, ResolversPtr resolvers,
                                     WidgetFactory& factory, std::string label)
    : WidgetPlaceholder(nullptr, std::move(label)), factory_(&factory) {
  heights_.emplace_back(height, std::move(resolvers));
}

void HeightPlaceholder::mergeWith(const HeightPlaceholder& other) {
  heights_.push_back(other.heights_.front());
  for (std::size_t i = 1; i < other.heights_.size(); ++i) heights_.push_back(other.heights_[i]);
}

std::optional<double> HeightPlaceholder::resolvedHeight(ui::BuildContext& context) const {
  std::optional<double> best;
  for (const auto& [length, resolvers] : heights_) {
    PropertiesPtr props = resolvers->resolve(context);
    auto v = length.getValue(props->style());
    if (v && (!best || *v > *best)) best = v;
  }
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
  std::string out = "HeightPlaceholder(";
  for (std::size_t i = 0; i < heights_.size(); ++i) {
    if (i) out += ", ";
    out += heights_[i].first.toString();
  }
  return out + ")";
}

}  // namespace velmora::html
