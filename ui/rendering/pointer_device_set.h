// A set of pointer devices in one byte: copied with every scroll behaviour, drag recognizer and
// sideways-scrolling box, where a node-based set cost an allocation per device per copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ui/rendering/pointer_event.h"

namespace velmora::ui {

class PointerDeviceSet {
 public:
  constexpr PointerDeviceSet() = default;
  constexpr PointerDeviceSet(std::initializer_list<PointerDevice> devices) {
    for (PointerDevice d : devices) insert(d);
  }
  constexpr void insert(PointerDevice d) { bits_ = std::uint8_t(bits_ | bit(d)); }
  constexpr void erase(PointerDevice d) { bits_ = std::uint8_t(bits_ & ~bit(d)); }
  constexpr bool contains(PointerDevice d) const { return (bits_ & bit(d)) != 0; }
  constexpr std::size_t count(PointerDevice d) const { return contains(d) ? 1 : 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool operator==(const PointerDeviceSet&) const = default;

 private:
  static constexpr unsigned bit(PointerDevice d) { return 1u << unsigned(d); }
  std::uint8_t bits_ = 0;
};

}  // namespace velmora::ui
