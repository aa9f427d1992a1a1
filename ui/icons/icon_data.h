// Which icon to draw: a code point in a named icon font. Two families exist:
// - "MaterialIcons", the standard icon font read from its TrueType file (see icon_fonts.h for
//   where the file comes from); `Icons` names the code points the pages use;
// - "iconfont", the program's own icons, drawn as vector shapes in code (app_icon_font.h), so
//   they need no file; `AppIcons` names them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::ui {

inline constexpr std::string_view kMaterialIconsFamily = "MaterialIcons";
inline constexpr std::string_view kAppIconFamily = "iconfont";

struct IconData {
  std::uint32_t code_point = 0;
  std::string_view family = kMaterialIconsFamily;
  constexpr bool operator==(const IconData& o) const {
    return code_point == o.code_point && family == o.family;
  }
};

// A named icon, for galleries and checks.
struct NamedIcon {
  std::string_view name;
  IconData icon;
};

// Code points of the standard icon font (its code-point list names them the same way).
struct Icons {
  static constexpr IconData add{0xe145};
  static constexpr IconData add_circle{0xe147};
  static constexpr IconData alarm{0xe855};
  static constexpr IconData arrow_back{0xe5c4};
  static constexpr IconData arrow_drop_down{0xe5c5};
  static constexpr IconData calendar_today{0xe935};
  static constexpr IconData check{0xe5ca};
  static constexpr IconData check_box{0xe834};
  static constexpr IconData check_box_outline_blank{0xe835};
  static constexpr IconData chevron_left{0xe5cb};
  static constexpr IconData chevron_right{0xe5cc};
  static constexpr IconData clear{0xe14c};
  static constexpr IconData close{0xe5cd};
  static constexpr IconData cloud_done{0xe2bf};
  static constexpr IconData cloud_off{0xe2c1};
  static constexpr IconData cloud_upload{0xe2c3};
  static constexpr IconData content_copy{0xe14d};
  static constexpr IconData delete_forever{0xe92b};
  static constexpr IconData edit{0xe3c9};
  static constexpr IconData expand_more{0xe5cf};
  static constexpr IconData folder{0xe2c7};
  static constexpr IconData insert_drive_file{0xe24d};
  static constexpr IconData keyboard{0xe312};
  static constexpr IconData keyboard_arrow_down{0xe313};
  static constexpr IconData keyboard_arrow_up{0xe316};
  static constexpr IconData more_vert{0xe5d4};
  static constexpr IconData playlist_remove{0xeb80};
  static constexpr IconData refresh{0xe5d5};
  static constexpr IconData remove{0xe15b};
  static constexpr IconData search{0xe8b6};
  static constexpr IconData settings{0xe8b8};

  // Every constant above with its name.
  static std::span<const NamedIcon> all();
};

// The program's own icons ("iconfont"); the code points are fixed, the shapes are ours.
struct AppIcons {
  static constexpr IconData multiple_copy{0xe66a, kAppIconFamily};    // stacked cards
  static constexpr IconData multiple_select{0xe63d, kAppIconFamily};  // a check list
  static constexpr IconData pin{0xe67b, kAppIconFamily};
  static constexpr IconData more{0xe67c, kAppIconFamily};    // three dots
  static constexpr IconData search{0xe67d, kAppIconFamily};  // a magnifier
  static constexpr IconData filter{0xe677, kAppIconFamily};  // a funnel

  static std::span<const NamedIcon> all();
};

}  // namespace velmora::ui
