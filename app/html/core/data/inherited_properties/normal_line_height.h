// The root style's line height, which "line-height: normal" goes back to.
#pragma once

namespace velmora::html {

struct NormalLineHeight {
  double value = 0;
  constexpr bool operator==(const NormalLineHeight&) const = default;
};

}  // namespace velmora::html
