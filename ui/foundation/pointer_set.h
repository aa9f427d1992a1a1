// A set of pointers in one open-addressed array: no allocation per member (a node-based set
// takes one per insertion, and tens of thousands of elements depend on the same few inherited
// elements). Order of visits is unspecified; the set must not change while it is visited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora::ui {

template <typename T>
class PointerSet {
 public:
  // True when `p` was not a member yet.
  bool insert(T* p) {
    // At most three quarters full: a probe run stays short with a hash that spreads addresses
    // this well, and the set of an inherited element most of a page depends on stays small.
    if ((size_ + 1) * 4 > capacity_ * 3) grow();
    std::size_t i = home(p);
    while (slots_[i]) {
      if (slots_[i] == p) return false;
      i = (i + 1) & (capacity_ - 1);
    }
    slots_[i] = p;
    ++size_;
    return true;
  }

  bool erase(T* p) {
    if (!size_) return false;
    std::size_t i = home(p);
    while (slots_[i] != p) {
      if (!slots_[i]) return false;
      i = (i + 1) & (capacity_ - 1);
    }
    // Shift later members of the probe run back so that every lookup still finds them.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & (capacity_ - 1); slots_[j]; j = (j + 1) & (capacity_ - 1)) {
      const std::size_t h = home(slots_[j]);
      // Moves when the member's home is not in (hole, j], taking the wrap-around into account.
      const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
      if (stays) continue;
      slots_[hole] = slots_[j];
      hole = j;
    }
    slots_[hole] = nullptr;
    --size_;
    return true;
  }

  bool contains(const T* p) const {
    if (!size_) return false;
    for (std::size_t i = home(p); slots_[i]; i = (i + 1) & (capacity_ - 1)) {
      if (slots_[i] == p) return true;
    }
    return false;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    slots_.reset();
    capacity_ = size_ = 0;
  }

  template <typename F>
  void for_each(F&& fn) const {
    for (std::size_t i = 0; i < capacity_; ++i) {
      if (slots_[i]) fn(slots_[i]);
    }
  }

 private:
  std::size_t home(const T* p) const {
    // Fibonacci hashing of the address; the low bits are alignment and carry nothing.
    const auto v = std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(v >> shift_);
  }

  void grow() {
    const std::size_t old_capacity = capacity_;
    std::unique_ptr<T*[]> old = std::move(slots_);
    capacity_ = old_capacity ? old_capacity * 2 : 8;
    shift_ = 64;
    for (std::size_t c = capacity_; c > 1; c >>= 1) --shift_;
    slots_ = std::make_unique<T*[]>(capacity_);  // value-initialized: all null
    size_ = 0;
    for (std::size_t i = 0; i < old_capacity; ++i) {
      if (old[i]) insert(old[i]);
    }
  }

  std::unique_ptr<T*[]> slots_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  unsigned shift_ = 64;
};

}  // namespace velmora::ui
