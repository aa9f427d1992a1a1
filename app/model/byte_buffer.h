/*
 * Holds bytes behind a shared pointer to a const vector, so copies of a model share one
 * allocation, and compares buffers by their contents.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace velmora::app {

// Immutable bytes shared by every copy of a model; equal when the contents are equal.
class ByteBuffer {
 public:
  // Even the empty buffer allocates a vector, so bytes_ is never null for the accessors that
  // dereference it.
  ByteBuffer() : bytes_(std::make_shared<const std::vector<uint8_t>>()) {}
  explicit ByteBuffer(std::vector<uint8_t> bytes)
      : bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}
  // data must be readable for length bytes; the vector copies them.
  static ByteBuffer copyOf(const uint8_t* data, size_t length) {
    return ByteBuffer(std::vector<uint8_t>(data, data + length));
  }

  std::span<const uint8_t> bytes() const { return *bytes_; }
  const std::vector<uint8_t>& vector() const { return *bytes_; }
  size_t size() const { return bytes_->size(); }
  bool empty() const { return bytes_->empty(); }

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
    // Buffers sharing one vector are equal without comparing their bytes.
    return a.bytes_ == b.bytes_ || *a.bytes_ == *b.bytes_;
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

}  // namespace velmora::app
