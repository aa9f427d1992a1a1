// The storage of one document's build trees: bits are placed one after another in large blocks
// and destroyed together with the arena, in the order they were made. A document makes tens of
// thousands of bits and lists of bits; one allocation each would make the build and its teardown
// mostly malloc and free.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "html/core/data/build_bits.h"
#include "html/core/data/build_op.h"
#include "html/core/internal/op_lists.h"
#include "html/dom/block_storage.h"
#include "html/dom/node.h"

namespace velmora::html {

class ChildVisitors;
class CoreBuildTree;
class WidgetFactory;

class BuildArena {
 public:
  BuildArena() = default;
  explicit BuildArena(std::unique_ptr<Node> document) : document_(std::move(document)) {}
  BuildArena(const BuildArena&) = delete;
  BuildArena& operator=(const BuildArena&) = delete;
  ~BuildArena();

  template <typename T, typename... A>
  T* make(A&&... args) {
    static_assert(std::is_base_of_v<BuildBit, T>);
    if constexpr (T::kHoldsNothing) {
      // Most bits are texts and spaces: they hold views only and need no link.
      return new (allocate(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
    } else {
      static_assert(alignof(T) <= alignof(Link) && sizeof(Link) % alignof(T) == 0);
      auto* link = new (allocate(sizeof(Link) + sizeof(T), alignof(Link))) Link;
      T* bit = new (link + 1) T(std::forward<A>(args)...);
      // The destructor finds the bit right after its link.
      assert(static_cast<void*>(static_cast<BuildBit*>(bit)) == static_cast<void*>(link + 1));
      (last_ ? last_->next : first_) = link;
      last_ = link;
      return bit;
    }
  }
  // Raw storage that lives as long as the arena; whoever places objects in it destroys them.
  void* allocate(std::size_t size, std::size_t align) { return storage_.allocate(size, align); }
  // Grows the storage at `p` in place when it is the last one handed out and the block has room.
  bool extend(void* p, std::size_t size, std::size_t newSize) {
    return storage_.extend(p, size, newSize);
  }
  // Storage for objects that views may keep after the arena is gone (see SharedBlockAllocator).
  SharedBlockStorage* sharedStorage() {
    if (!sharedStorage_) sharedStorage_ = SharedBlockStorage::make();
    return sharedStorage_;
  }
  // A copy of the text that lives as long as the arena.
  std::string_view copyText(std::string_view text) {
    if (text.empty()) return {};
    auto* at = static_cast<char*>(allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), at);
    return {at, text.size()};
  }
  const Node* document() const { return document_.get(); }
  // The op lists of this document's trees.
  OpLists& opLists() { return opLists_; }
  // The factory of this document's trees (the root tree's, set when it is made).
  WidgetFactory& factory() const { return *factory_; }
  void setFactory(WidgetFactory& factory) { factory_ = &factory; }
  // Lists to collect an element's default styles in, reused from element to element: the
  // maps made for it, and every map that applies (made ones and the ops' fixed ones).
  std::vector<StyleMap>& madeDefaultStyles() { return madeDefaultStyles_; }
  std::vector<const StyleMap*>& defaultStyles() { return defaultStyles_; }
  // The declarations of the list being dispatched that do more than register ops, by index.
  std::vector<std::uint32_t>& dispatchedAgain() { return dispatchedAgain_; }
  // The bits made from the texts of the trees whose nodes are being read, innermost last,
  // reused from tree to tree: each tree uses the end of it and gives it back when done.
  std::vector<BuildBit*>& pendingBits() { return pendingBits_; }
  // The visitor list handed to the children of a tree, made once per state of its ops (a
  // registration makes another list of ops) and shared by the children made meanwhile: kept
  // here, not in every tree, for the trees whose children are being made, innermost last.
  struct MadeChildVisitors {
    const CoreBuildTree* parent;
    const OpList* ops;
    const ChildVisitors* visitors;
  };
  std::vector<MadeChildVisitors>& madeChildVisitors() { return madeChildVisitors_; }

 private:
  std::unique_ptr<Node> document_;
  WidgetFactory* factory_ = nullptr;
  std::vector<StyleMap> madeDefaultStyles_;
  std::vector<const StyleMap*> defaultStyles_;
  std::vector<std::uint32_t> dispatchedAgain_;
  std::vector<BuildBit*> pendingBits_;
  std::vector<MadeChildVisitors> madeChildVisitors_;
  // Right before each bit that needs destroying, in the order they were made.
  struct Link {
    Link* next = nullptr;
    BuildBit* bit() { return std::launder(reinterpret_cast<BuildBit*>(this + 1)); }
  };
  Link* first_ = nullptr;
  Link* last_ = nullptr;
  // The bits are destroyed in ~BuildArena's body, before the blocks they lie in and the
  // document their texts point into.
  BlockStorage storage_;
  // In storage_, and destroyed before it.
  OpLists opLists_{storage_};
  // One of its users (see SharedBlockStorage), released with the arena.
  SharedBlockStorage* sharedStorage_ = nullptr;
};

// A list whose storage is in a build arena: growing places a larger array in the arena and
// leaves the old one behind (the arena frees it with everything else). The elements are
// destroyed with the list.
template <typename T, std::uint32_t kFirstCapacity = 4>
class ArenaList {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using const_reverse_iterator = std::reverse_iterator<const T*>;

  ArenaList() = default;
  ArenaList(const ArenaList&) = delete;
  ArenaList& operator=(const ArenaList&) = delete;
  ~ArenaList() { std::destroy_n(data_, size_); }

  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(BuildArena& arena, T value) { insert(arena, size_, std::move(value)); }
  void insert(BuildArena& arena, std::size_t at, T value) {
    if (size_ == capacity_) grow(arena);
    T* slot = data_ + size_;
    if (at == size_) {
      new (slot) T(std::move(value));
    } else {
      new (slot) T(std::move(data_[size_ - 1]));
      std::move_backward(data_ + at, data_ + size_ - 1, data_ + size_);
      data_[at] = std::move(value);
    }
    ++size_;
  }
  void clear() {
    std::destroy_n(data_, size_);
    size_ = 0;
  }
  void reserve(BuildArena& arena, std::size_t capacity) {
    if (capacity > capacity_) grow(arena, std::uint32_t(capacity));
  }

 private:
  void grow(BuildArena& arena) { grow(arena, capacity_ ? capacity_ * 2 : kFirstCapacity); }
  void grow(BuildArena& arena, std::uint32_t capacity) {
    if (data_ && arena.extend(data_, sizeof(T) * capacity_, sizeof(T) * capacity)) {
      capacity_ = capacity;
      return;
    }
    T* data = static_cast<T*>(arena.allocate(sizeof(T) * capacity, alignof(T)));
    std::uninitialized_move_n(data_, size_, data);
    std::destroy_n(data_, size_);
    data_ = data;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace velmora::html
