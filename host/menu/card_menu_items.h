#pragma once

#include <optional>
#include <span>
#include <string>

// The fixed items of the card context menu (menu resource 301), in menu order; id 0 is a
// separator.
namespace velmora::host {

inline constexpr unsigned kCardMenuResource = 301;
inline constexpr unsigned kCurrentGroupString = 201;

inline constexpr unsigned kCardMenuOpen = 40003;
inline constexpr unsigned kCardMenuSetTag = 40004;
inline constexpr unsigned kCardMenuCopyTo = 40009;
inline constexpr unsigned kCardMenuEdit = 40011;
inline constexpr unsigned kCardMenuFirstFixedId = 40001;
inline constexpr unsigned kCardMenuLastFixedId = 40013;

struct CardMenuItem {
  unsigned id;         // 0: separator
  const char* answer;  // what the UI is told when the item is chosen
};

std::span<const CardMenuItem> cardMenuItems();

// Labels the first item of each root tag's submenu, which stands for the root tag itself (string
// resource 201 holds the same text).
inline constexpr wchar_t kCurrentGroupLabel[] = L"\u5f53\u524d\u5206\u7ec4";  // "当前分组"

// The answer word of a fixed item id; nullopt for any other id.
std::optional<std::string> cardMenuAnswerWord(unsigned id);

}  // namespace velmora::host
