#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::app {

// The page a secondary window shows, read from its route (the entry argument after
// "window://"): the first "/"-separated part names the page, the second is its record id.
struct SecondaryRoute {
  enum class Page { kNone, kPreference, kEditor, kPreview, kAbout, kGuide, kCreateCard };
  Page page = Page::kNone;
  std::optional<std::string> id;  // the card of the editor and preview, the tag of createCard
  bool operator==(const SecondaryRoute&) const = default;
};

// "preference", "editor[/card]", "preview/card", "about", "guide", "createCard[/tag]"; parts after
// the second are ignored; a preview without a card, an unknown or an empty route show nothing.
SecondaryRoute parseSecondaryRoute(std::string_view route);

// How the entry arguments start the program: a first argument beginning "window://" starts a
// secondary root with the rest as its route; anything else (also no argument) the primary root.
struct EntryChoice {
  bool secondary = false;
  std::string route;
  bool operator==(const EntryChoice&) const = default;
};
EntryChoice chooseEntry(const std::vector<std::string>& arguments);

}  // namespace velmora::app
