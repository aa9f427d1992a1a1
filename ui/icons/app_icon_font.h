// The program's own icon font "iconfont": each of its code points drawn as filled shapes in a
// 24-unit design grid (y down). Nothing is read from a file, so these icons always draw.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/icons/icon_outline.h"

namespace velmora::ui {

// The shape of an "iconfont" code point; none for a code point the font does not have.
std::optional<IconOutline> app_icon_outline(std::uint32_t code_point);

}  // namespace velmora::ui
