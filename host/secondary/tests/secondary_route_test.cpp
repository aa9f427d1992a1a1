// Sizes, placement and routes of the secondary windows, without any window.
#include <gtest/gtest.h>

#include "secondary/secondary_route.h"

namespace velmora::host {
namespace {

TEST(SecondaryRoute, PlacementScalesClampsAndPlacesInTheWorkArea) {
  struct Case {
    RouteKind kind;
    RECT work;
    unsigned dpi;
    RECT expected;  // x, y, width, height
  } cases[] = {
      {RouteKind::kAbout, {0, 0, 1920, 1040}, 96, {685, 320, 550, 400}},
      // 1200 high at 144 DPI does not fit: the work area's height, at its bottom-right corner.
      {RouteKind::kPreference, {0, 0, 1920, 1040}, 144, {1020, 0, 900, 1040}},
      {RouteKind::kPreference, {0, 0, 1920, 1040}, 96, {1320, 240, 600, 800}},
      {RouteKind::kCreateCard, {0, 0, 1920, 1040}, 96, {1520, 440, 400, 600}},
      {RouteKind::kCreateCard, {0, 0, 1920, 1040}, 120, {1420, 290, 500, 750}},
      {RouteKind::kEditor, {0, 0, 1920, 1040}, 96, {760, 245, 400, 550}},
      {RouteKind::kGuide, {0, 0, 1920, 1040}, 96, {660, 120, 600, 800}},
      {RouteKind::kPreview, {0, 0, 1920, 1040}, 144, {510, 0, 900, 1040}},
      // A work area that does not start at the origin (a second monitor, a taskbar on top).
      {RouteKind::kAbout, {1920, 40, 3200, 1024}, 96, {2285, 332, 550, 400}},
      {RouteKind::kPreference, {-1280, 0, 0, 984}, 96, {-600, 184, 600, 800}},
      // Narrower than the window too: both sides clamp, odd remainders round down.
      {RouteKind::kGuide, {0, 0, 501, 601}, 192, {0, 0, 501, 601}},
      {RouteKind::kAbout, {0, 0, 1001, 1001}, 144, {88, 200, 825, 600}},
  };
  for (const Case& c : cases) {
    const RouteTraits& traits = routeTraits(c.kind);
    const RECT place =
        secondaryPlacement(traits.width, traits.height, traits.centred, c.work, c.dpi);
    EXPECT_EQ(place.left, c.expected.left) << traits.name << " " << c.dpi;
    EXPECT_EQ(place.top, c.expected.top) << traits.name << " " << c.dpi;
    EXPECT_EQ(place.right, c.expected.right) << traits.name << " " << c.dpi;
    EXPECT_EQ(place.bottom, c.expected.bottom) << traits.name << " " << c.dpi;
  }
}

TEST(SecondaryRoute, RoutesAndEntryArguments) {
  EXPECT_EQ(routeFor(RouteKind::kGuide), "guide");
  EXPECT_EQ(routeFor(RouteKind::kAbout), "about");
  EXPECT_EQ(routeFor(RouteKind::kPreference), "preference");
  EXPECT_EQ(routeFor(RouteKind::kCreateCard), "createCard");
  EXPECT_EQ(routeFor(RouteKind::kCreateCard, "t9"), "createCard/t9");
  EXPECT_EQ(routeFor(RouteKind::kEditor, "c1"), "editor/c1");
  EXPECT_EQ(routeFor(RouteKind::kPreview, "c2"), "preview/c2");
  EXPECT_EQ(entryArgumentFor("editor/c1"), "window://editor/c1");
  // Only the preview reaches nothing of the primary window; settings come from the three that
  // show preference pages.
  for (RouteKind kind : {RouteKind::kGuide, RouteKind::kAbout, RouteKind::kPreference,
                         RouteKind::kCreateCard, RouteKind::kEditor, RouteKind::kPreview}) {
    const RouteTraits& traits = routeTraits(kind);
    EXPECT_EQ(traits.kind, kind);
    EXPECT_EQ(traits.forwardsCalls, kind != RouteKind::kPreview) << traits.name;
    EXPECT_EQ(traits.forwardsSettings, kind == RouteKind::kGuide || kind == RouteKind::kAbout ||
                                           kind == RouteKind::kPreference)
        << traits.name;
  }
}

}  // namespace
}  // namespace velmora::host
