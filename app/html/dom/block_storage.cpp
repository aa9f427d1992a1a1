/*
 * Frees blocks and places the pieces that the inline path in allocate cannot. Each block begins
 * with a header that points to the block before it, so the destructor frees the chain from the
 * newest block back.
 */
#include "html/dom/block_storage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace velmora::html {

BlockStorage::~BlockStorage() {
  while (block_) {
    Block* previous = block_->previous;
    std::free(block_);
    block_ = previous;
  }
}

void* BlockStorage::allocate_in_new_block(std::size_t size, std::size_t align) {
  auto fits = [&](std::byte* from, std::byte* to) -> std::byte* {
    // Rounds up to a multiple of align, a power of two: 0x1003 with align 8 gives 0x1008.
    auto at = (reinterpret_cast<std::uintptr_t>(from) + align - 1) & ~std::uintptr_t(align - 1);
    auto* p = reinterpret_cast<std::byte*>(at);
    return p <= to && std::size_t(to - p) >= size ? p : nullptr;
  };
  constexpr std::size_t header =
      (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  // The extra align bytes cover any padding that aligning after the header adds.
  const std::size_t needed = header + size + align;
  // Above 64 KiB, a quarter of the largest block, the piece is linked in behind the head, so next_
  // and end_ keep the head's free room.
  if (needed > kLargestBlock / 4) {
    // A large piece gets a block of its own behind the current one, which stays open.
    auto* own = static_cast<Block*>(std::malloc(needed));
    if (!own) throw std::bad_alloc();
    if (block_) {
      own->previous = block_->previous;
      block_->previous = own;
    } else {
      own->previous = nullptr;
      block_ = own;
    }
    auto* base = reinterpret_cast<std::byte*>(own);
    return fits(base + header, base + needed);
  }
  const std::size_t blockSize = std::max(nextBlockSize_, needed);
  auto* block = static_cast<Block*>(std::malloc(blockSize));
  if (!block) throw std::bad_alloc();
  block->previous = block_;
  block_ = block;
  next_ = reinterpret_cast<std::byte*>(block) + header;
  end_ = reinterpret_cast<std::byte*>(block) + blockSize;
  // Block sizes double from 2048 to at most 256 KiB; a bigger need gets exactly its size.
  nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
  std::byte* p = fits(next_, end_);
  next_ = p + size;
  return p;
}

}  // namespace velmora::html
