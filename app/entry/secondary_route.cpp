/*
 * Turns a secondary window's route into a page and an optional record id, and decides from the
 * entry arguments whether the program starts a secondary root; both are plain functions over
 * strings.
 */
#include "entry/secondary_route.h"

namespace velmora::app {
namespace {

constexpr std::string_view kWindowPrefix = "window://";

std::vector<std::string_view> splitParts(std::string_view route) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = route.find('/', start);
    // Cuts at every slash and keeps empty parts, so the result is never empty: "" gives {""},
    // "/editor" gives {"", "editor"}, and "editor/12/x" gives three parts.
    parts.push_back(route.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

SecondaryRoute parseSecondaryRoute(std::string_view route) {
  using Page = SecondaryRoute::Page;
  const std::vector<std::string_view> parts = splitParts(route);
  std::optional<std::string> second;
  // A trailing slash, as in "editor/", still sets an id, one that holds an empty string.
  if (parts.size() >= 2) second = std::string(parts[1]);
  const std::string_view first = parts.front();
  if (first == "preference") return {Page::kPreference, {}};
  if (first == "editor") return {Page::kEditor, second};
  if (first == "preview") return second ? SecondaryRoute{Page::kPreview, second} : SecondaryRoute{};
  if (first == "about") return {Page::kAbout, {}};
  if (first == "guide") return {Page::kGuide, {}};
  if (first == "createCard") return {Page::kCreateCard, second};
  return {};
}

EntryChoice chooseEntry(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && arguments.front().starts_with(kWindowPrefix)) {
    return {true, arguments.front().substr(kWindowPrefix.size())};
  }
  return {};
}

}  // namespace velmora::app
