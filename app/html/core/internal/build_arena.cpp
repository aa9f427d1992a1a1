/*
 * Destroys the arena's linked bits in creation order, then releases its share of the shared
 * storage.
 */
#include "html/core/internal/build_arena.h"

namespace velmora::html {

BuildArena::~BuildArena() {
  for (Link* link = first_; link;) {
    Link* next = link->next;
    link->bit()->~BuildBit();
    link = next;
  }
  if (sharedStorage_) sharedStorage_->release();
}

}  // namespace velmora::html
