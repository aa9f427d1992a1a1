// Values that belong to one build tree and are not passed to its descendants (text ellipsis,
// parsed borders, sizing input, list data...): at most one per type.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "html/dom/block_storage.h"

namespace velmora::html {

class NonInheritedPropertiesOwner {
 public:
  NonInheritedPropertiesOwner() = default;
  // The list of values and the values made here lie in `storage`: a document's trees hold
  // tens of thousands of them, which would otherwise be one allocation each.
  explicit NonInheritedPropertiesOwner(SharedBlockStorage* storage) : storage_(storage) {}
  NonInheritedPropertiesOwner(const NonInheritedPropertiesOwner&) = delete;
  NonInheritedPropertiesOwner& operator=(const NonInheritedPropertiesOwner&) = delete;
  ~NonInheritedPropertiesOwner() {
    std::destroy_n(values_, size_);
    if (!storage_) std::allocator<Value>().deallocate(values_, capacity_);
  }

  template <typename T>
  T* getNonInherited() const {
    for (const auto& [type, value] : values()) {
      if (type == typeid(T)) return static_cast<T*>(value.get());
    }
    return nullptr;
  }
  // Replaces the value of that type or appends it; answers the stored value.
  template <typename T>
  T& setNonInherited(T value) {
    if constexpr (std::is_empty_v<T>) {
      // A mark carries nothing: every tree points at the one instance, which nobody owns.
      static T mark;
      return setNonInheritedShared(std::shared_ptr<T>(std::shared_ptr<T>(), &mark));
    } else if (storage_) {
      return setNonInheritedShared(
          std::allocate_shared<T>(SharedBlockAllocator<T>(storage_), std::move(value)));
    } else {
      return setNonInheritedShared(std::make_shared<T>(std::move(value)));
    }
  }
  // The same, for a value that other trees share (it must not change once stored).
  template <typename T>
  T& setNonInheritedShared(std::shared_ptr<T> ptr) {
    T& ref = *ptr;
    for (auto& [type, stored] : values()) {
      if (type == typeid(T)) {
        stored = std::move(ptr);
        return ref;
      }
    }
    push(Value(typeid(T), std::move(ptr)));
    return ref;
  }
  void setNonInheriteds(const NonInheritedPropertiesOwner& other) {
    for (const auto& v : other.values()) push(v);
  }

 private:
  using Value = std::pair<std::type_index, std::shared_ptr<void>>;

  struct Values {
    Value* first;
    Value* last;
    Value* begin() const { return first; }
    Value* end() const { return last; }
  };
  Values values() const { return {values_, values_ + size_}; }

  void push(Value value) {
    if (size_ == capacity_) grow();
    new (values_ + size_) Value(std::move(value));
    ++size_;
  }
  void grow() {
    // A tree that has one value mostly gets a few (marks, parsed boxes): room for them at once.
    const std::uint32_t capacity = capacity_ ? capacity_ * 2 : 4;
    if (storage_ && values_ &&
        storage_->extend(values_, sizeof(Value) * capacity_, sizeof(Value) * capacity)) {
      capacity_ = capacity;
      return;
    }
    auto* values =
        storage_ ? static_cast<Value*>(storage_->allocate(sizeof(Value) * capacity, alignof(Value)))
                 : std::allocator<Value>().allocate(capacity);
    std::uninitialized_move_n(values_, size_, values);
    std::destroy_n(values_, size_);
    if (!storage_) std::allocator<Value>().deallocate(values_, capacity_);
    values_ = values;
    capacity_ = capacity;
  }

  SharedBlockStorage* storage_ = nullptr;
  Value* values_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace velmora::html
