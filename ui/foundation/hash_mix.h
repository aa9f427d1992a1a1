// Folds a value into a running hash, for the pools and caches that key on several fields.
#pragma once

#include <cstddef>

namespace velmora::ui {

inline void mix_hash(std::size_t& h, std::size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

}  // namespace velmora::ui
