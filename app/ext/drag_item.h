#pragma once

#include <string>
#include <vector>

namespace velmora::app {

// The payload of every drag that can end on a tag chip.
struct DragItem {
  static constexpr int kCards = 0;
  static constexpr int kTag = 1;

  int kind = kCards;
  // The dragged card ids, or the one dragged tag id.
  std::vector<std::string> ids;
};

}  // namespace velmora::app
