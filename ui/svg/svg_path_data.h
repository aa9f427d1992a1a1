// The SVG path-data grammar ("M10 10 h5 a2 2 0 0 1 4 4 z"): absolute and relative commands,
// implicit repeats, smooth curves and arcs. A mistake ends the path there; what came before it
// is kept and drawn, and the result says where it went wrong.
#pragma once

#include <cstddef>
#include <string_view>

#include "ui/svg/svg_path.h"

namespace velmora::ui::svg {

struct PathDataResult {
  PathData path;
  bool ok = true;
  std::size_t error_offset = 0;  // where reading stopped, when not ok
};

PathDataResult parse_path_data(std::string_view d);

}  // namespace velmora::ui::svg
