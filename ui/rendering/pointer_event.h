// A pointer event in view coordinates, as the toolkit sees it after the platform's event.
#pragma once

#include <cstdint>

#include "ui/foundation/geometry.h"

namespace velmora::ui {

enum class PointerPhase { kDown, kUp, kMove, kHover, kCancel, kScroll, kEnter, kLeave };
enum class PointerDevice { kMouse, kTouch, kPen, kTrackpad };

struct PointerEvent {
  PointerPhase phase = PointerPhase::kHover;
  PointerDevice device = PointerDevice::kMouse;
  int pointer = 0;
  std::uint32_t buttons = 0;  // VUI_BUTTON_* bits
  Offset position;
  Offset scroll_delta;
  std::int64_t time_us = 0;
};

}  // namespace velmora::ui
