#pragma once

// Type tags of the wire format (codec/FORMAT.md).

#include <cstdint>

namespace velmora::codec::wire {

enum Tag : std::uint8_t {
  kTagNull = 0x00,
  kTagFalse = 0x01,
  kTagTrue = 0x02,
  kTagInt32 = 0x03,
  kTagInt64 = 0x04,
  kTagDouble = 0x05,
  kTagString = 0x06,
  kTagBytes = 0x07,
  kTagList = 0x08,
  kTagMap = 0x09,
};

}  // namespace velmora::codec::wire
