// Values that belong to one build tree and are not passed to its descendants (text ellipsis,
// parsed borders, sizing input, list data...): at most one per type.
#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace velmora::html {

class NonInheritedPropertiesOwner {
 public:
  template <typename T>
  T* getNonInherited() const {
    for (const auto& [type, value] : values_) {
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
    } else {
      return setNonInheritedShared(std::make_shared<T>(std::move(value)));
    }
  }
  // The same, for a value that other trees share (it must not change once stored).
  template <typename T>
  T& setNonInheritedShared(std::shared_ptr<T> ptr) {
    T& ref = *ptr;
    for (auto& [type, stored] : values_) {
      if (type == typeid(T)) {
        stored = std::move(ptr);
        return ref;
      }
    }
    // A tree that has one value mostly gets a few (marks, parsed boxes): room for them at once.
    if (values_.empty()) values_.reserve(4);
    values_.emplace_back(typeid(T), std::move(ptr));
    return ref;
  }
  void setNonInheriteds(const NonInheritedPropertiesOwner& other) {
    for (const auto& v : other.values_) values_.push_back(v);
  }

 private:
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> values_;
};

}  // namespace velmora::html
