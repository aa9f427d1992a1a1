/*
 * Puts ThemeData into the tree and looks it up again. Theme::build wraps its child in a
 * DefaultTextStyle of body_medium, then wraps that in an InheritedTheme that holds the data.
 * Theme::of finds the nearest InheritedTheme and registers the dependency. With none above, it
 * returns one shared light theme.
 */
#include "ui/theme/theme.h"

#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {
namespace {

class InheritedTheme : public InheritedWidget {
 public:
  InheritedTheme(ThemeData data, WidgetPtr child)
      : InheritedWidget({}, std::move(child)), data(std::move(data)) {}
  ThemeData data;
  bool update_should_notify(const InheritedWidget& old) const override {
    // Dependents are notified only when the data differs under ThemeData's defaulted
    // field-by-field equality.
    return static_cast<const InheritedTheme&>(old).data != data;
  }
};

}  // namespace

WidgetPtr Theme::build(BuildContext&) const {
  auto text = make<DefaultTextStyle>({.style = data.text_theme.body_medium, .child = child});
  return std::make_shared<const InheritedTheme>(data, std::move(text));
}

const ThemeData& Theme::of(BuildContext& context) {
  if (auto* t = context.depend_on_inherited<InheritedTheme>()) return t->data;
  // A function-local static is built once, on the first lookup that finds no Theme.
  static const ThemeData fallback = ThemeData::light();  // immutable: shared safely
  return fallback;
}

}  // namespace velmora::ui
