#pragma once

#include "velmora/codec/value.hpp"

namespace velmora::codec::wire {

// True when two entries share a key. Maps built through Map's API never do, but a caller can
// rename a key through an iterator and the decoder must check untrusted input; O(n log n) so a
// huge hostile map costs no more than sorting it.
bool has_duplicate_keys(const Map& map);

}  // namespace velmora::codec::wire
