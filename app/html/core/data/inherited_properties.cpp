#include "html/core/data/inherited_properties.h"

namespace velmora::html {

InheritedProperties InheritedProperties::copyWith(const PropertiesPtr* parent,
                                                  const StyleChange* style) const {
  InheritedProperties p = *this;
  if (parent) p.parent_ = *parent;
  if (style) p.style_ = style->inherit ? style_.merge(style->style) : style->style;
  if (style && style->inherit && !style->style.debug_label.empty()) {
    p.style_.debug_label = style->style.debug_label;
  }
  return p;
}

const PropertiesPtr& InheritedProperties::empty() {
  static const PropertiesPtr kEmpty = std::make_shared<const InheritedProperties>();
  return kEmpty;
}

ResolversPtr InheritanceResolvers::copyWith(ResolversPtr parent) const {
  auto copy = std::make_shared<InheritanceResolvers>(std::move(parent));
  copy->changes_ = changes_;
  return copy;
}

PropertiesPtr InheritanceResolvers::resolve(ui::BuildContext& context) {
  PropertiesPtr parentProps = parent_ ? parent_->resolve(context) : InheritedProperties::empty();
  if (changes_.empty()) return parentProps;
  if (cacheOutput_ && cacheInput_ == parentProps) return cacheOutput_;
  InheritedProperties current = parentProps->copyWith(&parentProps);
  for (const auto& change : changes_) current = change(current, context);
  cacheInput_ = parentProps;
  cacheOutput_ = std::make_shared<const InheritedProperties>(std::move(current));
  return cacheOutput_;
}

}  // namespace velmora::html
