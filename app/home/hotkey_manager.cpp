/*
 * Returns the nearest ancestor state of the context that is a HotkeyManager, or throws ui::UiError
 * naming the context's widget type.
 */
#include "home/hotkey_manager.h"

#include <typeinfo>

#include "ui/foundation/ui_error.h"

namespace velmora::app {

HotkeyManager& HotkeyManager::of(ui::BuildContext& context) {
  if (auto* manager = context.find_ancestor_state_of_type<HotkeyManager>()) return *manager;
  throw ui::UiError(
      std::string("HomeState.of() called with a context that does not contain a HomeState.\n") +
      typeid(context.widget()).name());
}

}  // namespace velmora::app
