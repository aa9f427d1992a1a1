/*
 * Derives a full ThemeData from a colour scheme. Text roles use on_surface with the default font
 * list laid over them. State overlays are translucent black on light schemes and translucent white
 * on dark ones. The other colours come straight from scheme roles. light() and dark() just pass
 * the two fixed schemes through from_scheme.
 */
#include "ui/theme/theme_data.h"

namespace velmora::ui {

std::vector<std::string> default_font_families() {
  return {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91",  // 微软雅黑
          "Microsoft YaHei", "Noto Sans CJK SC", "DejaVu Sans"};
}

ThemeData ThemeData::from_scheme(const ColorScheme& scheme) {
  const bool dark = scheme.brightness == Brightness::kDark;
  const Color ink = dark ? colors::kWhite : colors::kBlack;
  ThemeData t;
  t.color_scheme = scheme;
  t.font_families = default_font_families();
  TextStyle family;
  family.font_family = t.font_families;
  // The overlaid style sets only font_family, so the sizes, weights and colour from standard()
  // stay.
  t.text_theme = TextTheme::standard(scheme.on_surface).apply(family);
  // The alpha values fall from hint through disabled and focus to hover, so hint ink is the most
  // opaque of these overlays.
  t.hint_color = ink.with_alpha(0x99);
  t.disabled_color = ink.with_alpha(0x61);
  t.divider_color = scheme.outline_variant;
  t.focus_color = ink.with_alpha(0x1F);
  t.hover_color = ink.with_alpha(0x0A);
  // Splash and highlight tint with primary instead of ink, so they follow the scheme's brightness
  // through primary itself.
  t.splash_color = scheme.primary.with_alpha(0x33);
  t.highlight_color = scheme.primary.with_alpha(0x1F);
  t.shadow_color = scheme.shadow;
  t.scaffold_background = scheme.background;
  t.dialog_background = scheme.surface;
  return t;
}

ThemeData ThemeData::light() {
  return from_scheme(ColorScheme::light());
}
ThemeData ThemeData::dark() {
  return from_scheme(ColorScheme::dark());
}

}  // namespace velmora::ui
