// Values that belong to one build tree and are not passed to its descendants (text ellipsis,
// parsed borders, sizing input, list data...): at most one per type.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "html/dom/block_storage.h"

namespace velmora::html {

// The values and their entries lie in the storage that `Owner::valueStorage()` answers, which
// outlives the owner: a document's trees hold tens of thousands of them, which would otherwise
// be one allocation each, and the trees know their storage already.
template <typename Owner>
class NonInheritedPropertiesOwner {
 public:
  NonInheritedPropertiesOwner() = default;
  NonInheritedPropertiesOwner(const NonInheritedPropertiesOwner&) = delete;
  NonInheritedPropertiesOwner& operator=(const NonInheritedPropertiesOwner&) = delete;
  ~NonInheritedPropertiesOwner() {
    for (Entry* e = first_; e != nullptr;) {
      Entry* next = e->next;
      if (!e->key->mark) static_cast<ValueEntry*>(e)->~ValueEntry();
      e = next;
    }
  }

  template <typename T>
  T* getNonInherited() const {
    const Entry* e = find(&kKey<T>);
    if (!e) return nullptr;
    if constexpr (std::is_empty_v<T>) {
      return &kMark<T>;
    } else {
      return static_cast<T*>(static_cast<const ValueEntry*>(e)->value.get());
    }
  }
  // Replaces the value of that type or adds it; answers the stored value.
  template <typename T>
  T& setNonInherited(T value) {
    if constexpr (std::is_empty_v<T>) {
      // A mark carries nothing: its entry is the key alone, and every tree answers the one
      // instance, which nobody owns.
      setMark(&kKey<T>);
      return kMark<T>;
    } else {
      return setNonInheritedShared(
          std::allocate_shared<T>(SharedBlockAllocator<T>(storage()), std::move(value)));
    }
  }
  // The same, for a value that other trees share (it must not change once stored).
  template <typename T>
  T& setNonInheritedShared(std::shared_ptr<T> ptr) {
    static_assert(!std::is_empty_v<T>, "a mark is set with setNonInherited");
    T& ref = *ptr;
    setValue(&kKey<T>, std::move(ptr));
    return ref;
  }
  // Shares every value of `other`.
  void setNonInheriteds(const NonInheritedPropertiesOwner& other) {
    for (const Entry* e = other.first_; e != nullptr; e = e->next) {
      if (e->key->mark) {
        setMark(e->key);
      } else {
        setValue(e->key, static_cast<const ValueEntry*>(e)->value);
      }
    }
  }

 private:
  // One address per value type, so that a lookup compares pointers; it also tells whether the
  // type's entries carry a value.
  struct Key {
    bool mark;
  };
  template <typename T>
  static constexpr Key kKey{std::is_empty_v<T>};
  template <typename T>
  static inline T kMark{};

  // The entries form a list, newest first: most trees have one or two values, and a list
  // leaves nothing behind as it grows.
  struct Entry {
    Entry* next;
    const Key* key;
  };
  struct ValueEntry : Entry {
    std::shared_ptr<void> value;
  };

  Entry* find(const Key* key) const {
    for (Entry* e = first_; e != nullptr; e = e->next) {
      if (e->key == key) return e;
    }
    return nullptr;
  }
  SharedBlockStorage* storage() { return static_cast<Owner*>(this)->valueStorage(); }
  void* allocate(std::size_t size) { return storage()->allocate(size, alignof(ValueEntry)); }
  void setMark(const Key* key) {
    if (!find(key)) first_ = new (allocate(sizeof(Entry))) Entry{first_, key};
  }
  void setValue(const Key* key, std::shared_ptr<void> value) {
    if (Entry* e = find(key)) {
      static_cast<ValueEntry*>(e)->value = std::move(value);
      return;
    }
    first_ = new (allocate(sizeof(ValueEntry))) ValueEntry{{first_, key}, std::move(value)};
  }

  Entry* first_ = nullptr;
};

}  // namespace velmora::html
