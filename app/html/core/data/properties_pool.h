// One shared copy of each distinct set of resolved properties under a root: a highlighted
// listing's thousands of spans resolve to a handful of colours on the same parent.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "html/core/data/inherited_properties.h"

namespace velmora::html {

class PropertiesPool {
 public:
  // The pool's copy of properties equal to `p`, made from `p` on first use.
  PropertiesPtr share(InheritedProperties&& p);

 private:
  // Bounded: a document's properties stay alive through their resolvers' caches, the pool only
  // lets equal ones meet; when full it starts again rather than hold on to old results.
  static constexpr std::size_t kMaxEntries = 1024;
  static constexpr std::size_t kMaxBucket = 8;  // a NaN never equals itself
  std::unordered_map<std::size_t, std::vector<PropertiesPtr>> byHash_;
  std::size_t entries_ = 0;
};

}  // namespace velmora::html
