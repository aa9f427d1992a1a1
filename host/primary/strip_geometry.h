#pragma once

namespace velmora::host {

// The panel's visible strip along the bottom of a window of height `windowHeight` on a monitor
// of `dpi`: 35 % of the height, at most 400 logical pixels, truncated toward zero.
inline int stripHeight(int windowHeight, unsigned dpi) {
  const double byShare = static_cast<double>(windowHeight) * 0.35;
  const double byLimit = static_cast<double>(dpi) / 96.0 * 400.0;
  return static_cast<int>(byShare < byLimit ? byShare : byLimit);
}

}  // namespace velmora::host
