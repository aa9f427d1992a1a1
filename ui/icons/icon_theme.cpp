/*
 * IconTheme::of starts from size kDefaultSize, black and opacity 1.0 and merges the nearest
 * IconTheme over them; merge wraps a child in a theme combining the nearest one with the given
 * data.
 */
#include "ui/icons/icon_theme.h"

namespace velmora::ui {

IconThemeData IconTheme::of(BuildContext& context) {
  IconThemeData d{IconThemeData::kDefaultSize, colors::kBlack, 1.0};
  if (const auto* t = context.depend_on_inherited<IconTheme>()) d = d.merge(t->data);
  return d;
}

WidgetPtr IconTheme::merge(BuildContext& context, IconThemeData data, WidgetPtr child) {
  IconThemeData base;
  if (const auto* t = context.depend_on_inherited<IconTheme>()) base = t->data;
  return make<IconTheme>({base.merge(data), std::move(child)});
}

}  // namespace velmora::ui
