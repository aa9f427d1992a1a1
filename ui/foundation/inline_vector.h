// A vector whose first N elements live in the object itself, for the short lists that the
// nodes of a large tree each hold (a list item's content and marker; a paragraph's styles, runs
// and lines): a page has thousands of them, and each would otherwise allocate its list. With N
// pointers it is as big as a std::vector: once it outgrows N, the place of those elements holds
// the pointer to the heap ones. It neither copies nor moves: its owner is made in place and
// stays there.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace velmora::ui {

template <typename T, std::size_t N>
class InlineVector {
  static_assert(N > 0);
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  InlineVector() = default;
  InlineVector(const InlineVector&) = delete;
  InlineVector& operator=(const InlineVector&) = delete;
  ~InlineVector() {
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
    if (size_ == capacity_) grow_to(2 * std::size_t(capacity_));
    ::new (static_cast<void*>(data() + size_)) T(std::move(value));
    ++size_;
  }
  void pop_back() {
    --size_;
    std::destroy_at(data() + size_);
  }
  void reserve(std::size_t n) {
    if (n > capacity_) grow_to(n);
  }
  // Inserts before position `at` (size(): at the end) and answers the inserted element.
  T& insert(std::size_t at, T value) {
    if (size_ == capacity_) grow_to(2 * std::size_t(capacity_));
    T* d = data();
    if (at == size_) {
      ::new (static_cast<void*>(d + size_)) T(std::move(value));
    } else {
      ::new (static_cast<void*>(d + size_)) T(std::move(d[size_ - 1]));
      std::move_backward(d + at, d + size_ - 1, d + size_);
      d[at] = std::move(value);
    }
    ++size_;
    return d[at];
  }
  // Takes the element at `at` out, closing the gap.
  T erase(std::size_t at) {
    T* d = data();
    T out = std::move(d[at]);
    std::move(d + at + 1, d + size_, d + at);
    --size_;
    std::destroy_at(d + size_);
    return out;
  }
  // Destroys the elements first to last, as a std::vector does.
  void clear() {
    std::destroy(data(), data() + size_);
    size_ = 0;
  }

 private:
  bool on_heap() const { return capacity_ > N; }
  T* local() { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* local() const { return std::launder(reinterpret_cast<const T*>(storage_)); }
  void grow_to(std::size_t capacity) {
    T* moved = static_cast<T*>(::operator new(capacity * sizeof(T)));
    T* old = data();
    std::uninitialized_move(old, old + size_, moved);
    std::destroy(old, old + size_);
    if (on_heap()) ::operator delete(heap_);
    heap_ = moved;
    capacity_ = std::uint32_t(capacity);
  }

  union {
    alignas(T) std::byte storage_[N * sizeof(T)];
    T* heap_;
  };
  // A node's children stay far below 2^32.
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

}  // namespace velmora::ui
