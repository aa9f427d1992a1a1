// The gallery's SVG page: SVG pictures at fixed places on a plain background, so screenshots
// can be checked pixel by pixel. Each picture is 160 x 160 px:
// - at (20, 20) the product logo, the asset "assets/icon.svg";
// - at (200, 20) a circle with a radial gradient, yellow in the middle to pink at the rim;
// - at (20, 200) a star filled with currentColor (the page gives green) and outlined;
// - at (200, 200) a blue square turned by 45 degrees about its centre (a diamond).
#pragma once

#include <cstdint>

#include "ui/widgets/framework.h"

namespace velmora::ui::gallery {

namespace svg_page_colors {
inline constexpr std::uint32_t kBackground = 0xfffafafa;
inline constexpr std::uint32_t kLogoTop = 0xff9575cd;  // the logo's gradient ends
inline constexpr std::uint32_t kLogoBottom = 0xff4527a0;
inline constexpr std::uint32_t kGlowCentre = 0xffffeb3b;
inline constexpr std::uint32_t kGlowRim = 0xffe91e63;
inline constexpr std::uint32_t kStar = 0xff43a047;
inline constexpr std::uint32_t kDiamond = 0xff1e88e5;
}  // namespace svg_page_colors

WidgetPtr svg_page();

}  // namespace velmora::ui::gallery
