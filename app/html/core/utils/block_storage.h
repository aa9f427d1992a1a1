// Storage handed out from large blocks one piece after another and given back only all at once,
// when the storage goes: for the many small objects of one document that die together.
#pragma once

#include <cstddef>
#include <memory>

namespace velmora::html {

class BlockStorage {
 public:
  BlockStorage() = default;
  BlockStorage(const BlockStorage&) = delete;
  BlockStorage& operator=(const BlockStorage&) = delete;
  ~BlockStorage();

  void* allocate(std::size_t size, std::size_t align);
  // Grows the storage at `p` in place when it is the last one handed out and the block has room.
  bool extend(void* p, std::size_t size, std::size_t newSize) {
    auto* at = static_cast<std::byte*>(p);
    if (at + size != next_ || std::size_t(end_ - at) < newSize) return false;
    next_ = at + newSize;
    return true;
  }

 private:
  struct Block {
    Block* previous;
  };
  static constexpr std::size_t kFirstBlock = 2048;
  static constexpr std::size_t kLargestBlock = 256 * 1024;

  Block* block_ = nullptr;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t nextBlockSize_ = kFirstBlock;
};

// An allocator for objects that other owners may keep after the document's trees are gone (the
// trees' inheritance resolvers, which views hold): every object holds the storage, so the blocks
// go with the last of them. Nothing is given back one by one.
template <typename T>
struct SharedBlockAllocator {
  using value_type = T;

  explicit SharedBlockAllocator(std::shared_ptr<BlockStorage> s) : storage(std::move(s)) {}
  template <typename U>
  SharedBlockAllocator(const SharedBlockAllocator<U>& other) : storage(other.storage) {}

  T* allocate(std::size_t n) {
    return static_cast<T*>(storage->allocate(sizeof(T) * n, alignof(T)));
  }
  void deallocate(T*, std::size_t) {}
  template <typename U>
  bool operator==(const SharedBlockAllocator<U>& other) const {
    return storage == other.storage;
  }

  std::shared_ptr<BlockStorage> storage;
};

// An allocator for containers inside an object that lies in a BlockStorage (which outlives the
// object); without a storage it allocates as std::allocator does.
template <typename T>
struct BlockAllocator {
  using value_type = T;

  BlockAllocator() = default;
  explicit BlockAllocator(BlockStorage* s) : storage(s) {}
  template <typename U>
  BlockAllocator(const BlockAllocator<U>& other) : storage(other.storage) {}

  T* allocate(std::size_t n) {
    if (!storage) return std::allocator<T>().allocate(n);
    return static_cast<T*>(storage->allocate(sizeof(T) * n, alignof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (!storage) std::allocator<T>().deallocate(p, n);
  }
  template <typename U>
  bool operator==(const BlockAllocator<U>& other) const {
    return storage == other.storage;
  }

  BlockStorage* storage = nullptr;
};

}  // namespace velmora::html
