#include "html/core/internal/build_arena.h"

namespace velmora::html {

BuildArena::~BuildArena() {
  for (BuildBit* bit = first_; bit;) {
    BuildBit* next = bit->arenaNext_;
    bit->~BuildBit();
    bit = next;
  }
}

}  // namespace velmora::html
