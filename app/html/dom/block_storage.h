// Storage handed out from large blocks one piece after another and given back only all at once,
// when the storage goes: for the many small objects of one document that die together.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora::html {

class BlockStorage {
 public:
  BlockStorage() = default;
  BlockStorage(const BlockStorage&) = delete;
  BlockStorage& operator=(const BlockStorage&) = delete;
  ~BlockStorage();

  void* allocate(std::size_t size, std::size_t align) {
    // Inline for the usual case of a piece that fits in the current block.
    const auto at = (reinterpret_cast<std::uintptr_t>(next_) + align - 1) & ~(align - 1);
    if (next_ != nullptr && at <= reinterpret_cast<std::uintptr_t>(end_) &&
        reinterpret_cast<std::uintptr_t>(end_) - at >= size) {
      next_ = reinterpret_cast<std::byte*>(at + size);
      return reinterpret_cast<void*>(at);
    }
    return allocate_in_new_block(size, align);
  }
  // Grows the storage at `p` in place when it is the last one handed out and the block has room.
  bool extend(void* p, std::size_t size, std::size_t newSize) {
    auto* at = static_cast<std::byte*>(p);
    if (at + size != next_ || std::size_t(end_ - at) < newSize) return false;
    next_ = at + newSize;
    return true;
  }

 private:
  void* allocate_in_new_block(std::size_t size, std::size_t align);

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

// A block storage for objects that other owners may keep after the document's trees are gone
// (the trees' inheritance resolvers, which views hold): each allocator below is one of its users,
// and it goes with the last of them. A count of its own keeps each allocator one pointer wide.
class SharedBlockStorage : public BlockStorage {
 public:
  // Made with one user: the one that made it.
  static SharedBlockStorage* make() { return new SharedBlockStorage(); }
  void retain() { users_.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (users_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  SharedBlockStorage() = default;
  std::atomic<std::size_t> users_{1};
};

// An allocator whose objects lie in a shared block storage and are never given back one by one.
template <typename T>
struct SharedBlockAllocator {
  using value_type = T;

  explicit SharedBlockAllocator(SharedBlockStorage* s) : storage(s) { storage->retain(); }
  SharedBlockAllocator(const SharedBlockAllocator& other) : storage(other.storage) {
    storage->retain();
  }
  template <typename U>
  SharedBlockAllocator(const SharedBlockAllocator<U>& other) : storage(other.storage) {
    storage->retain();
  }
  SharedBlockAllocator& operator=(const SharedBlockAllocator& other) {
    other.storage->retain();
    storage->release();
    storage = other.storage;
    return *this;
  }
  ~SharedBlockAllocator() { storage->release(); }

  T* allocate(std::size_t n) {
    return static_cast<T*>(storage->allocate(sizeof(T) * n, alignof(T)));
  }
  void deallocate(T*, std::size_t) {}
  template <typename U>
  bool operator==(const SharedBlockAllocator<U>& other) const {
    return storage == other.storage;
  }

  SharedBlockStorage* storage;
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
