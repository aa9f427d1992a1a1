/*
 * Builds the gallery's SVG page: a background-coloured container that holds an expanding Stack,
 * with four pictures pinned by their left and top offsets. Three pictures are parsed from the
 * inline SVG strings below and one is loaded from an asset path.
 */
#include "ui/gallery/svg_page.h"

#include <string>

#include "ui/svg/svg_picture.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"

namespace velmora::ui::gallery {

namespace {

// The stop colours here match svg_page_colors::kGlowCentre and kGlowRim in the header. A change on
// one side needs the same change on the other.
constexpr const char* kGlow =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
    "<defs><radialGradient id='glow'><stop offset='0' stop-color='#ffeb3b'/>"
    "<stop offset='1' stop-color='#e91e63'/></radialGradient></defs>"
    "<circle cx='50' cy='50' r='48' fill='url(#glow)'/></svg>";

// The fill follows the picture's color option, which svg_page sets to kStar. Only the stroke
// colour is fixed in the markup.
constexpr const char* kStar =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
    "<path d='M12 2 15 9 22 9 16.5 13.5 18.5 21 12 16.5 5.5 21 7.5 13.5 2 9 9 9z' "
    "fill='currentColor' stroke='#1b5e20' stroke-width='0.8' stroke-linejoin='round'/></svg>";

// This one is sized by width and height instead of a viewBox. Its fill matches
// svg_page_colors::kDiamond.
constexpr const char* kDiamond =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    "<g transform='rotate(45 50 50)'><rect x='25' y='25' width='50' height='50' "
    "style='fill:#1e88e5'/></g></svg>";

// Pins the child's top-left corner at (left, top) inside the enclosing Stack.
WidgetPtr at(double left, double top, WidgetPtr child) {
  return make<Positioned>({.left = left, .top = top, .child = std::move(child)});
}

}  // namespace

WidgetPtr svg_page() {
  using svg::SvgPicture;
  // StackFit::kExpand makes the stack cover the whole coloured container, so each Positioned
  // offset is measured from the container's top-left corner.
  return make<Container>(
      {.child = make<Stack>(
           {.children = {at(20, 20,
                            SvgPicture::asset("assets/icon.svg", {.width = 160, .height = 160})),
                         at(200, 20, SvgPicture::string(kGlow, {.width = 160, .height = 160})),
                         at(20, 200,
                            SvgPicture::string(kStar, {.width = 160,
                                                       .height = 160,
                                                       .color = Color(svg_page_colors::kStar)})),
                         at(200, 200, SvgPicture::string(kDiamond, {.width = 160, .height = 160}))},
            .fit = StackFit::kExpand}),
       .color = Color(svg_page_colors::kBackground)});
}

}  // namespace velmora::ui::gallery
