/*
 * Implements the page-level hooks. Each stores its result in a hook state of the calling element,
 * and the factory lambda creates that state only when the element has none yet, so the scope
 * lookup runs on the first build only.
 */
#include "hook/use_bridge.h"

#include <memory>
#include <string>

namespace velmora::app {
namespace {

class WindowManagerHook : public ui::HookState {
 public:
  // Keeps the manager by value, so the client belongs to this element alone.
  explicit WindowManagerHook(WindowManager manager) : manager(manager) {}
  WindowManager manager;
};

class CommonLibraryHook : public ui::HookState {
 public:
  // Only a pointer: the library stays owned by the bridge, which must outlive the element.
  explicit CommonLibraryHook(CommonLibrary& library) : library(&library) {}
  CommonLibrary* library;
};

}  // namespace

DataBridge& DataBridgeScope::of(const ui::BuildContext& context) {
  // The bridge of an instance never changes, so no dependency is registered.
  const auto* scope = context.get_inherited<DataBridgeScope>();
  if (!scope) {
    throw ui::UiError(
        "No DataBridgeScope ancestor could be found starting from the context that was passed to "
        "DataBridgeScope.of()");
  }
  return scope->bridge();
}

WindowManager& useWindowManager(ui::BuildContext& context) {
  return ui::hook_element(context)
      .use<WindowManagerHook>([&] {
        return std::make_unique<WindowManagerHook>(DataBridgeScope::of(context).windowManager());
      })
      .manager;
}

CommonLibrary& useCommonLibrary(ui::BuildContext& context) {
  return *ui::hook_element(context)
              .use<CommonLibraryHook>([&] {
                return std::make_unique<CommonLibraryHook>(
                    DataBridgeScope::of(context).defaultCommonLibrary());
              })
              .library;
}

}  // namespace velmora::app
