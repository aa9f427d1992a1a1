// The colour picker dialog: a saturation/value area for the current hue, a hue slider, an
// alpha slider, a preview with the colour's hexadecimal ARGB text, a row of preset swatches and
// "Cancel"/"OK". Pressing or dragging in the area or on a slider moves its thumb there; a swatch
// takes its colour (opaque). Enter answers, Escape cancels.
//
// The picker never answers a fully transparent colour, which callers use for "no colour": a
// start colour with alpha 0 opens as the same colour made opaque, and the alpha slider stops at
// 1, so the colour shown is always the colour answered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/painting/color.h"
#include "ui/widgets/navigator.h"

namespace velmora::ui {

struct ColorPickerArgs {
  Color initial_color = colors::kTransparent;
  std::vector<Color> swatches;  // empty: the standard palette
  std::string locale;           // "zh", "en-US", ...; empty: the window's languages
};

// The presets shown when the caller gives none.
const std::vector<Color>& standard_swatches();

// Opens the picker on the nearest navigator. The result completes with the picked Color
// (std::any holding a Color), or empty when the dialog was cancelled or dismissed.
RouteResultPtr show_color_picker(BuildContext& context, ColorPickerArgs args);

}  // namespace velmora::ui
