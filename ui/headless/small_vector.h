// A vector whose first N elements live in the object itself (internal to the headless text
// engine): a paragraph has one or two styles, a few pushes and mostly one line, and a page has
// thousands of paragraphs, each of which would otherwise allocate for each of those lists.
// Once it outgrows N, the place of those elements holds the pointer to the heap ones.
// It neither copies nor moves: its owner is made in place and stays there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace velmora::ui::headless {

template <typename T, std::size_t N>
class SmallVector {
  static_assert(N > 0);

 public:
  SmallVector() = default;
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() {
    clear();
    if (on_heap()) ::operator delete(heap_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return on_heap() ? heap_ : local(); }
  const T* data() const { return on_heap() ? heap_ : local(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  void push_back(T value) {
    if (size_ == capacity_) grow();
    ::new (static_cast<void*>(data() + size_)) T(std::move(value));
    ++size_;
  }
  void pop_back() {
    --size_;
    std::destroy_at(data() + size_);
  }
  void clear() {
    std::destroy(data(), data() + size_);
    size_ = 0;
  }

 private:
  bool on_heap() const { return capacity_ > N; }
  T* local() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* local() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  void grow() {
    const std::uint32_t capacity = 2 * capacity_;
    T* moved = static_cast<T*>(::operator new(capacity * sizeof(T)));
    T* old = data();
    std::uninitialized_move(old, old + size_, moved);
    std::destroy(old, old + size_);
    if (on_heap()) ::operator delete(heap_);
    heap_ = moved;
    capacity_ = capacity;
  }

  union {
    alignas(T) std::byte storage_[N * sizeof(T)];
    T* heap_;
  };
  // A paragraph's styles, runs and lines stay far below 2^32 (its text is held in memory).
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

}  // namespace velmora::ui::headless
