/*
 * Fills the two colour schemes from fixed constants: light() sets Brightness::kLight and dark()
 * sets kDark, and each assigns every colour role the header declares before returning the struct
 * by value. The two schemes mirror each other in places. Dark primary is light inverse_primary and
 * the reverse. Each container and on-container pair swaps between them, so light
 * on_primary_container is dark primary_container, and the same holds for secondary, tertiary and
 * error. Within each scheme, surface_tint repeats primary, background equals surface, and shadow
 * and scrim share one value.
 */
#include "ui/theme/color_scheme.h"

namespace velmora::ui {

// Every role field is assigned here. A role added to the struct but not set here keeps Color's
// default, and the defaulted operator== still compares it.
ColorScheme ColorScheme::light() {
  ColorScheme s;
  s.brightness = Brightness::kLight;
  s.primary = Color(0xFF68548E);
  s.on_primary = Color(0xFFFFFFFF);
  s.primary_container = Color(0xFFEBDDFF);
  s.on_primary_container = Color(0xFF4F3D74);
  s.secondary = Color(0xFF635B70);
  s.on_secondary = Color(0xFFFFFFFF);
  s.secondary_container = Color(0xFFE9DEF8);
  s.on_secondary_container = Color(0xFF4B4358);
  s.tertiary = Color(0xFF7E525D);
  s.on_tertiary = Color(0xFFFFFFFF);
  s.tertiary_container = Color(0xFFFFD9E1);
  s.on_tertiary_container = Color(0xFF643B46);
  s.error = Color(0xFFBA1A1A);
  s.on_error = Color(0xFFFFFFFF);
  s.error_container = Color(0xFFFFDAD6);
  s.on_error_container = Color(0xFF93000A);
  s.background = Color(0xFFFEF7FF);
  s.on_background = Color(0xFF1D1B20);
  s.surface = Color(0xFFFEF7FF);
  s.on_surface = Color(0xFF1D1B20);
  s.surface_variant = Color(0xFFE7E0EB);
  s.on_surface_variant = Color(0xFF49454E);
  s.outline = Color(0xFF7A757F);
  s.outline_variant = Color(0xFFCBC4CF);
  s.shadow = Color(0xFF000000);
  s.scrim = Color(0xFF000000);
  s.inverse_surface = Color(0xFF322F35);
  s.on_inverse_surface = Color(0xFFF5EFF7);
  s.inverse_primary = Color(0xFFD3BCFD);
  s.surface_tint = Color(0xFF68548E);
  return s;
}

// Sets the same roles in the same order as light(), so the two are easy to check against each
// other.
ColorScheme ColorScheme::dark() {
  ColorScheme s;
  s.brightness = Brightness::kDark;
  s.primary = Color(0xFFD3BCFD);
  s.on_primary = Color(0xFF38265C);
  s.primary_container = Color(0xFF4F3D74);
  s.on_primary_container = Color(0xFFEBDDFF);
  s.secondary = Color(0xFFCDC2DB);
  s.on_secondary = Color(0xFF342D40);
  s.secondary_container = Color(0xFF4B4358);
  s.on_secondary_container = Color(0xFFE9DEF8);
  s.tertiary = Color(0xFFF0B7C5);
  s.on_tertiary = Color(0xFF4A2530);
  s.tertiary_container = Color(0xFF643B46);
  s.on_tertiary_container = Color(0xFFFFD9E1);
  s.error = Color(0xFFFFB4AB);
  s.on_error = Color(0xFF690005);
  s.error_container = Color(0xFF93000A);
  s.on_error_container = Color(0xFFFFDAD6);
  // Background and surface share one value here too, as in light(), so the page and the surfaces
  // above it match.
  s.background = Color(0xFF151218);
  s.on_background = Color(0xFFE7E0E8);
  s.surface = Color(0xFF151218);
  s.on_surface = Color(0xFFE7E0E8);
  s.surface_variant = Color(0xFF49454E);
  s.on_surface_variant = Color(0xFFCBC4CF);
  s.outline = Color(0xFF948F99);
  s.outline_variant = Color(0xFF49454E);
  s.shadow = Color(0xFF000000);
  s.scrim = Color(0xFF000000);
  s.inverse_surface = Color(0xFFE7E0E8);
  s.on_inverse_surface = Color(0xFF322F35);
  // Points back to light primary, just as light inverse_primary is this scheme's primary.
  s.inverse_primary = Color(0xFF68548E);
  s.surface_tint = Color(0xFFD3BCFD);
  return s;
}

}  // namespace velmora::ui
