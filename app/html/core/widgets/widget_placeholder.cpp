/*
 * Builds lazy views: a placeholder holds an optional child and a chain of builders. buildNow
 * builds the child when it is a placeholder, then runs each builder in order on the result. A null
 * result becomes the shared empty box and a placeholder returned by a builder is built at once.
 * The shared default placeholder is never changed; wrapping it gives a new one.
 */
#include "html/core/widgets/widget_placeholder.h"

#include "html/dom/node.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::html {

const ui::WidgetPtr& widget0() {
  // Compared by pointer, so only this instance counts as empty, not any zero-sized box.
  static const ui::WidgetPtr kBox = ui::SizedBox::shrink();
  return kBox;
}

bool isWidget0(const ui::WidgetPtr& w) {
  return w == widget0();
}

PlaceholderLabel PlaceholderLabel::of(const Element& element, const char* suffix) {
  PlaceholderLabel label;
  // A known name is kept as tag and suffix pointer; any other name is joined into owned text.
  if (element.name_id() != KnownName::kNone) {
    label.tag_ = element.name_id();
    label.at_.suffix = suffix;
  } else {
    label = PlaceholderLabel(element.local_name() + suffix);
  }
  return label;
}

const char WidgetPlaceholder::kFamily = 0;

WidgetPlaceholder::WidgetPlaceholder(ui::WidgetPtr child, PlaceholderLabel label, Builder builder)
    : debugLabel(std::move(label)), child_(std::move(child)), first_(std::move(builder)) {}

const PlaceholderPtr& WidgetPlaceholder::defaultPlaceholder() {
  static const PlaceholderPtr kDefault = [] {
    auto p = std::make_shared<WidgetPlaceholder>();
    p->isDefault_ = true;
    return p;
  }();
  return kDefault;
}

PlaceholderPtr WidgetPlaceholder::lazy(const ui::WidgetPtr& view, PlaceholderLabel label) {
  if (auto p = placeholderCast(view)) {
    // The view's own shared placeholder is handed back, so wrapping the result wraps the view.
    return std::const_pointer_cast<WidgetPlaceholder>(p);
  }
  return make(view, std::move(label));
}

ui::WidgetPtr WidgetPlaceholder::unwrap(ui::BuildContext& context, const ui::WidgetPtr& view) {
  if (auto* p = placeholderCast(view.get())) return p->buildNow(context);
  return view;
}

PlaceholderPtr WidgetPlaceholder::wrapWith(Builder builder) {
  // The default keeps no builders: a fresh placeholder with its label takes this one.
  if (isDefault_) return make(nullptr, debugLabel, std::move(builder));
  if (!builder) return shared_from_this();
  if (!first_) {
    first_ = std::move(builder);
  } else {
    more_.push_back(std::move(builder));
  }
  return shared_from_this();
}

ui::WidgetPtr WidgetPlaceholder::applyBuilders(ui::BuildContext& context,
                                               ui::WidgetPtr view) const {
  auto apply = [&](const Builder& b) {
    view = b(context, std::move(view));
    // Later builders always receive a view, never null.
    if (!view) view = widget0();
    if (auto* p = placeholderCast(view.get())) view = p->buildNow(context);
  };
  if (!first_) return view;
  apply(first_);
  more_.forEach(apply);
  return view;
}

ui::WidgetPtr WidgetPlaceholder::buildNow(ui::BuildContext& context) const {
  ui::WidgetPtr view = child_ ? unwrap(context, child_) : widget0();
  if (!view) view = widget0();
  return applyBuilders(context, std::move(view));
}

std::string WidgetPlaceholder::toString() const {
  return "WidgetPlaceholder(" + debugLabel.str() + ")";
}

}  // namespace velmora::html
