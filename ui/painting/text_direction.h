/*
 * Shared enums for text direction, alignment, baseline and overflow, layout axis and vertical
 * order, plus a helper that swaps the two axes.
 */
#pragma once

namespace velmora::ui {

enum class TextDirection { kLtr, kRtl };
enum class TextAlign { kLeft, kRight, kCenter, kJustify, kStart, kEnd };
enum class TextBaseline { kAlphabetic, kIdeographic };
enum class TextOverflow { kClip, kEllipsis, kVisible };
enum class Axis { kHorizontal, kVertical };
enum class VerticalDirection { kDown, kUp };

inline Axis flip_axis(Axis a) {
  return a == Axis::kHorizontal ? Axis::kVertical : Axis::kHorizontal;
}

}  // namespace velmora::ui
