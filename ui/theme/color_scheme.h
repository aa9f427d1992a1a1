// The colour roles every control paints with, for a light and a dark look. The values are the
// tonal-spot scheme of the program's seed colour, deep purple 0xFF673AB7, computed once and kept
// as constants: the look must not drift with a colour-science library's version.
#pragma once

#include "ui/painting/color.h"

namespace velmora::ui {

enum class Brightness { kLight, kDark };

struct ColorScheme {
  Brightness brightness = Brightness::kLight;
  Color primary;
  Color on_primary;
  Color primary_container;
  Color on_primary_container;
  Color secondary;
  Color on_secondary;
  Color secondary_container;
  Color on_secondary_container;
  Color tertiary;
  Color on_tertiary;
  Color tertiary_container;
  Color on_tertiary_container;
  Color error;
  Color on_error;
  Color error_container;
  Color on_error_container;
  Color background;
  Color on_background;
  Color surface;
  Color on_surface;
  Color surface_variant;
  Color on_surface_variant;
  Color outline;
  Color outline_variant;
  Color shadow;
  Color scrim;
  Color inverse_surface;
  Color on_inverse_surface;
  Color inverse_primary;
  Color surface_tint;

  static ColorScheme light();
  static ColorScheme dark();
  bool operator==(const ColorScheme&) const = default;
};

// The seed both schemes were computed from.
inline constexpr Color kSeedColor{0xFF673AB7};

}  // namespace velmora::ui
