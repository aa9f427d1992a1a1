// The ambient text scale factor the document started from.
#pragma once

namespace velmora::html {

struct TextScaleFactor {
  double value = 1.0;
  constexpr bool operator==(const TextScaleFactor&) const = default;
};

}  // namespace velmora::html
