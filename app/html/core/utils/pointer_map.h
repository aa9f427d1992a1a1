// A map from non-null pointers to small values, for per-document associations that only grow
// until they are cleared: one array (open addressing, linear probing, at most half full), so an
// insertion costs no allocation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::html {

template <typename K, typename V>
class PointerMap {
 public:
  V* find(const K* key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      Slot& s = slots_[i];
      if (!s.key) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* find(const K* key) const { return const_cast<PointerMap*>(this)->find(key); }
  bool contains(const K* key) const { return find(key) != nullptr; }

  // The value of `key`, value-initialised when new.
  V& operator[](const K* key) {
    if (V* v = find(key)) return *v;
    if ((size_ + 1) * 2 > slots_.size()) grow();
    std::size_t i = home(key);
    while (slots_[i].key) i = next(i);
    slots_[i].key = key;
    ++size_;
    return slots_[i].value;
  }

  std::size_t size() const { return size_; }
  void clear() {
    slots_.clear();
    bits_ = 0;
    size_ = 0;
  }

 private:
  struct Slot {
    const K* key = nullptr;
    V value{};
  };
  std::size_t home(const K* key) const {
    return std::size_t(
        (std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >>
        (64 - bits_));
  }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void grow() {
    std::vector<Slot> old(std::size_t(1) << (bits_ = bits_ ? bits_ + 1 : 4));
    old.swap(slots_);
    for (Slot& s : old) {
      if (!s.key) continue;
      std::size_t i = home(s.key);
      while (slots_[i].key) i = next(i);
      slots_[i] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  unsigned bits_ = 0;
  std::size_t size_ = 0;
};

}  // namespace velmora::html
