#include "html/dom/node_arena.h"

#include <algorithm>

namespace velmora::html {

void* NodeArena::allocate(std::size_t bytes) {
  bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
  if (bytes > left_) {
    // Blocks double up to 64 KB: a small card's fragment stays small, a large page takes few
    // blocks.
    const std::size_t size = std::max(bytes, block_size_);
    block_size_ = std::min<std::size_t>(block_size_ * 2, 64 * 1024);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
  }
  void* p = next_;
  next_ += bytes;
  left_ -= bytes;
  return p;
}

}  // namespace velmora::html
