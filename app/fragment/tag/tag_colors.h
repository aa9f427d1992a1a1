#pragma once

#include <array>

#include "model/argb_color.h"

namespace velmora::app {

// The colours a tag can be given from its menu, in menu order; a new tag entered in a row
// without a colour gets one of them at random.
inline constexpr std::array<ArgbColor, 7> kTagColors = {
    ArgbColor{0xFFF44336},  // red
    ArgbColor{0xFFFF4081},  // pinkAccent
    ArgbColor{0xFFFF9800},  // orange
    ArgbColor{0xFF9C27B0},  // purple
    ArgbColor{0xFF2196F3},  // blue
    ArgbColor{0xFF4CAF50},  // green
    ArgbColor{0xFF607D8B},  // blueGrey
};

}  // namespace velmora::app
