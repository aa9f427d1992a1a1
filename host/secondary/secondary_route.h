#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::host {

// The kinds of secondary window; the primary window keeps at most one of each.
enum class RouteKind { kGuide, kAbout, kPreference, kCreateCard, kEditor, kPreview };
inline constexpr int kRouteKindCount = 6;

// What a kind of window looks like and what it may reach of the primary window.
struct RouteTraits {
  RouteKind kind;
  // The route's first segment, as the UI program's router knows it.
  const char* name;
  // Logical size at 96 DPI.
  int width;
  int height;
  // Middle of the work area; otherwise its bottom-right corner.
  bool centred;
  bool forwardsCalls;
  bool forwardsSettings;
};

const RouteTraits& routeTraits(RouteKind kind);

// The route of a window of that kind: "editor/<id>", "preview/<id>", "createCard" or
// "createCard/<tag id>"; the other kinds take no id.
std::string routeFor(RouteKind kind, const std::optional<std::string>& id = std::nullopt);

// The one entry argument of a secondary window's UI program.
std::string entryArgumentFor(std::string_view route);

// Where a window of `width` x `height` logical pixels goes on a monitor of `dpi` whose work area
// is `work`: scaled, clamped to the work area, then centred or put in its bottom-right corner.
// The result holds the position in left/top and the size in right/bottom.
RECT secondaryPlacement(int width, int height, bool centred, const RECT& work, unsigned dpi);

}  // namespace velmora::host
