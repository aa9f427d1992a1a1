/*
 * Caches the results of keyed changes by parent properties: slot hashes the parent's address and
 * the key to a home index, find probes up to kWays slots from it, and remember takes the first
 * free slot there or, when all are used, overwrites them in turn.
 */
#include "html/core/data/change_results.h"

#include <functional>

#include "ui/foundation/hash_mix.h"

namespace velmora::html {

// Mixing in kind and value gives one parent different homes for different colours, so they need
// not compete for the same four slots.
std::size_t ChangeResults::slot(const InheritedProperties* parent, ChangeKey key) {
  std::size_t h = std::hash<const void*>{}(parent);
  ui::mix_hash(h, std::size_t(key.kind));
  ui::mix_hash(h, std::size_t(key.value));
  // The high bits of a Fibonacci product: the mixed low bits of nearby addresses are alike.
  return std::size_t((std::uint64_t(h) * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
}

const PropertiesPtr* ChangeResults::find(const PropertiesPtr& parent, ChangeKey key) const {
  const std::size_t home = slot(parent.get(), key);
  for (std::size_t i = 0; i < kWays; ++i) {
    // Probing wraps around the 64 entries through kMask; a non-null result marks a used slot.
    const Entry& e = entries_[(home + i) & kMask];
    if (e.result && e.parent == parent && e.key == key) return &e.result;
  }
  return nullptr;
}

void ChangeResults::remember(const PropertiesPtr& parent, ChangeKey key, PropertiesPtr result) {
  const std::size_t home = slot(parent.get(), key);
  std::size_t i = 0;
  while (i < kWays && entries_[(home + i) & kMask].result) ++i;
  // With all four slots full, nextVictim_ steps 0, 1, 2, 3 across calls: if it is 0, the fifth
  // result lands on home + 0.
  const std::size_t at = (home + (i < kWays ? i : nextVictim_++ % kWays)) & kMask;
  entries_[at] = Entry{parent, key, std::move(result)};
}

}  // namespace velmora::html
