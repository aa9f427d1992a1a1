#pragma once

#include "ui/theme/theme_data.h"

namespace velmora::app {

// The look both roots share: the light scheme of the deep purple seed, hint texts in black at
// alpha 80, the UI font, a date picker of corner radius 5 and filled buttons of radius 4.
ui::ThemeData defaultTheme();

}  // namespace velmora::app
