// A vector whose first N elements live in the object itself (internal to the headless text
// engine): a paragraph has one or two styles, a few pushes and mostly one line, and a page has
// thousands of paragraphs, each of which would otherwise allocate for each of those lists.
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
 public:
  SmallVector() = default;
  SmallVector(const SmallVector&) = delete;
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() {
    clear();
    if (data_ != local()) ::operator delete(data_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(T value) {
    if (size_ == capacity_) grow();
    ::new (static_cast<void*>(data_ + size_)) T(std::move(value));
    ++size_;
  }
  void pop_back() {
    --size_;
    std::destroy_at(data_ + size_);
  }
  void clear() {
    std::destroy(data_, data_ + size_);
    size_ = 0;
  }

 private:
  T* local() { return std::launder(reinterpret_cast<T*>(storage_)); }
  void grow() {
    const std::uint32_t capacity = 2 * capacity_;
    T* moved = static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::uninitialized_move(data_, data_ + size_, moved);
    std::destroy(data_, data_ + size_);
    if (data_ != local()) ::operator delete(data_);
    data_ = moved;
    capacity_ = capacity;
  }

  alignas(T) std::byte storage_[N * sizeof(T)];
  T* data_ = local();
  // A paragraph's styles, pushes and lines stay far below 2^32 (its text is held in memory).
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = N;
};

}  // namespace velmora::ui::headless
