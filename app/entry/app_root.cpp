/*
 * Picks the window's root from the entry arguments: a secondary choice gets SecondaryApp with its
 * route, anything else gets MyApp with its default home.
 */
#include "entry/app_root.h"

#include "entry/my_app.h"
#include "entry/secondary_app.h"
#include "entry/secondary_route.h"

namespace velmora::app {

ui::WidgetPtr appMain(const std::vector<std::string>& arguments) {
  const EntryChoice entry = chooseEntry(arguments);
  if (entry.secondary) return ui::make<SecondaryApp>({.route = entry.route});
  return ui::make<MyApp>({});
}

}  // namespace velmora::app
