/*
 * Detects repeated keys in a Map, comparing every pair for small maps and sorting views of the
 * keys for larger ones.
 */
#include "map_keys.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace velmora::codec::wire {

bool has_duplicate_keys(const Map& map) {
  const auto& entries = map.entries();
  // With up to eight entries there are at most 28 pairwise comparisons, and no allocation or sort
  // is needed.
  if (entries.size() <= 8) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (std::size_t j = i + 1; j < entries.size(); ++j) {
        if (entries[i].first == entries[j].first) return true;
      }
    }
    return false;
  }
  // The views point into the map's strings, so the map must stay unchanged until the check
  // returns.
  std::vector<std::string_view> keys;
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.emplace_back(e.first);
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

}  // namespace velmora::codec::wire
