// One shared copy of each distinct set of resolved properties under a root: a highlighted
// listing's thousands of spans resolve to a handful of colours on the same parent.
#pragma once

#include <cstddef>
#include <memory>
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
  static constexpr std::size_t kMaxSameHash = 8;  // a NaN never equals itself
  struct Slot {
    std::size_t hash = 0;
    PropertiesPtr properties;  // none: a free slot
  };
  void grow();
  // Open addressing (linear probing) in a power-of-two table at most half full, so that
  // pooling a result costs no allocation beside the result itself.
  std::vector<Slot> slots_;
  std::size_t entries_ = 0;
  unsigned bits_ = 0;  // slots_ has 2^bits_ slots once it has any
};

}  // namespace velmora::html
