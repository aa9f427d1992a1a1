/*
 * Resolves icon defaults by laying the nearest IconTheme's set fields over a 24 px on-surface
 * fallback; merge nests a new IconTheme built from that result.
 */
#include "ui/controls/icon_theme.h"

#include "ui/theme/theme.h"

namespace velmora::ui {

IconThemeData IconTheme::of(BuildContext& context) {
  IconThemeData fallback{Theme::of(context).color_scheme.on_surface, 24.0};
  if (const auto* t = context.depend_on_inherited<IconTheme>()) return fallback.merge(t->data);
  return fallback;
}

WidgetPtr IconTheme::merge(BuildContext& context, const IconThemeData& data, WidgetPtr child) {
  return make<IconTheme>({of(context).merge(data), std::move(child)});
}

}  // namespace velmora::ui
