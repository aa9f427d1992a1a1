#include "html/core/data/properties_pool.h"

#include <cstdint>

namespace velmora::html {

namespace {

// The home slot of a hash in a table of 2^bits slots: the high bits of a Fibonacci product,
// so that hashes differing only in their high bits still spread.
std::size_t home(std::size_t hash, unsigned bits) {
  return std::size_t((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

PropertiesPtr PropertiesPool::share(InheritedProperties&& p) {
  const std::size_t h = p.hash();
  std::size_t sameHash = 0;
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(h, bits_);; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.properties) break;
      if (s.hash == h) {
        if (*s.properties == p) return s.properties;
        ++sameHash;
      }
    }
  }
  auto made = std::make_shared<const InheritedProperties>(std::move(p));
  if (entries_ >= kMaxEntries) {
    slots_.assign(slots_.size(), Slot{});
    entries_ = 0;
    sameHash = 0;
  }
  if (sameHash >= kMaxSameHash) return made;
  if ((entries_ + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = home(h, bits_);
  while (slots_[i].properties) i = (i + 1) & mask;
  slots_[i] = Slot{h, made};
  ++entries_;
  return made;
}

void PropertiesPool::grow() {
  bits_ = slots_.empty() ? 5 : bits_ + 1;
  std::vector<Slot> old(std::size_t(1) << bits_);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (Slot& s : old) {
    if (!s.properties) continue;
    std::size_t i = home(s.hash, bits_);
    while (slots_[i].properties) i = (i + 1) & mask;
    slots_[i] = std::move(s);
  }
}

}  // namespace velmora::html
