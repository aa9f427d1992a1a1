#include "ui/icons/app_icon_font.h"

#include "ui/icons/icon_data.h"

namespace velmora::ui {

namespace {

// Filled parts wind clockwise on the screen and holes the other way, so overlapping parts of
// one icon stay filled under the non-zero rule.

IconOutline stacked_cards() {
  IconOutline o(24);
  // The card behind: a frame, up and to the right.
  o.add_round_rect({8, 2, 21.5, 15.5}, 2);
  o.add_round_rect({10, 4, 19.5, 13.5}, 0.5, false);
  // The card in front, solid.
  o.add_round_rect({2.5, 8.5, 16, 22}, 2);
  return o;
}

IconOutline check_list() {
  IconOutline o(24);
  for (double y : {5.5, 12.0, 18.5}) {
    o.add_bar({2.5, y}, {5, y + 2.5}, 2);
    o.add_bar({4.3, y + 2.5}, {9.5, y - 2.3}, 2);
    o.add_round_rect({12, y - 1, 22, y + 1}, 1);
  }
  return o;
}

IconOutline pin() {
  IconOutline o(24);
  o.add_round_rect({7, 2, 17, 4.5}, 1);                                         // cap
  o.add_rect({9, 4, 15, 11.5});                                                 // body
  o.add_polygon({{9, 11}, {15, 11}, {18.5, 15}, {5.5, 15}});                    // collar
  o.add_polygon({{11, 14.5}, {13, 14.5}, {12.4, 21}, {12, 22.5}, {11.6, 21}});  // needle
  return o;
}

IconOutline three_dots() {
  IconOutline o(24);
  for (double x : {5.0, 12.0, 19.0}) o.add_circle({x, 12}, 2.2);
  return o;
}

IconOutline magnifier() {
  IconOutline o(24);
  o.add_circle({10, 10}, 7);
  o.add_circle({10, 10}, 4.8, false);
  o.add_bar({14.6, 14.6}, {21, 21}, 2.8);
  return o;
}

IconOutline funnel() {
  IconOutline o(24);
  o.add_polygon({{2.5, 3.5}, {21.5, 3.5}, {14.2, 12.5}, {14.2, 19.5}, {9.8, 21.5}, {9.8, 12.5}});
  return o;
}

}  // namespace

std::optional<IconOutline> app_icon_outline(std::uint32_t code_point) {
  switch (code_point) {
    case AppIcons::multiple_copy.code_point:
      return stacked_cards();
    case AppIcons::multiple_select.code_point:
      return check_list();
    case AppIcons::pin.code_point:
      return pin();
    case AppIcons::more.code_point:
      return three_dots();
    case AppIcons::search.code_point:
      return magnifier();
    case AppIcons::filter.code_point:
      return funnel();
    default:
      return std::nullopt;
  }
}

}  // namespace velmora::ui
