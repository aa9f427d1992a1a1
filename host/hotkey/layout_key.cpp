#include "hotkey/layout_key.h"

#include <windows.h>

#include <cwctype>

namespace velmora::host {

std::optional<uint32_t> layoutKeyOfCharacter(uint32_t character) {
  // The inverse of how key messages are named: a key is the character it types unshifted.
  const auto wanted = std::towlower(static_cast<wint_t>(character));
  for (UINT vk = 1; vk < 255; ++vk) {
    const UINT typed = MapVirtualKeyW(vk, MAPVK_VK_TO_CHAR) & 0x7FFFFFFFu;
    if (typed != 0 && std::towlower(static_cast<wint_t>(typed)) == wanted) return vk;
  }
  return std::nullopt;
}

}  // namespace velmora::host
