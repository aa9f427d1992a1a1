/*
 * Describes each kind of secondary window and turns a kind into the route its UI program opens,
 * the entry argument that carries that route, and the screen rectangle the window takes.
 * routeTraits is a plain lookup in kRoutes by the enumerator's value. routeFor builds on a kind's
 * name, and secondaryPlacement takes its size and centring as plain arguments.
 */
#include "secondary/secondary_route.h"

#include "window/monitor.h"

namespace velmora::host {
namespace {

// Rows must stay in RouteKind order, one for each of the kRouteKindCount kinds, since routeTraits
// indexes by the enumerator's value. The fields run kind, name, width, height, centred, calls,
// settings.
constexpr RouteTraits kRoutes[] = {
    {RouteKind::kGuide, "guide", 600, 800, true, true, true},
    {RouteKind::kAbout, "about", 550, 400, true, true, true},
    {RouteKind::kPreference, "preference", 600, 800, false, true, true},
    {RouteKind::kCreateCard, "createCard", 400, 600, false, true, false},
    {RouteKind::kEditor, "editor", 400, 550, true, true, false},
    // The preview shows a card and nothing more: it reaches nothing of the primary window.
    {RouteKind::kPreview, "preview", 600, 800, true, false, false},
};

}  // namespace

const RouteTraits& routeTraits(RouteKind kind) {
  return kRoutes[static_cast<int>(kind)];
}

std::string routeFor(RouteKind kind, const std::optional<std::string>& id) {
  std::string route = routeTraits(kind).name;
  switch (kind) {
    case RouteKind::kEditor:
    case RouteKind::kPreview:
      // Editor and preview always get the slash, so with no id the route ends in "editor/".
      route += "/" + id.value_or("");
      break;
    case RouteKind::kCreateCard:
      if (id) route += "/" + *id;
      break;
    default:
      break;
  }
  return route;
}

std::string entryArgumentFor(std::string_view route) {
  return "window://" + std::string(route);
}

RECT secondaryPlacement(int width, int height, bool centred, const RECT& work, unsigned dpi) {
  // A factor of 1.0 means 96 DPI; for example, 144 DPI gives 1.5.
  const double factor = static_cast<double>(dpi) / 96.0;
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  int w = scaleByDpi(width, factor);
  int h = scaleByDpi(height, factor);
  if (workWidth < w) w = workWidth;
  if (workHeight < h) h = workHeight;
  // Once scaled and clamped, a window 900 wide in a work area from 0 to 1920 gets x = 510 when
  // centred and x = 1020 in the corner.
  const int x = centred ? work.left + (workWidth - w) / 2 : work.left + workWidth - w;
  const int y = centred ? work.top + (workHeight - h) / 2 : work.top + workHeight - h;
  return RECT{x, y, w, h};
}

}  // namespace velmora::host
