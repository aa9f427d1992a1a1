// The UI program's entry routine, called by the engine once per window: each window gets its own
// instance with its data bridge over the engine's messenger, and its root (the card panel, or the
// page a secondary window's route names) on the engine's view.
#include "entry/app_instance.h"
#include "entry/app_root.h"
#include "hook/data_bridge_scope.h"
#include "ui/widgets/ui_instance.h"
#include "velmora/engine/app_entry.h"

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* context) {
  using namespace velmora;
  app::AppInstance* instance = app::startAppInstance(context);
  if (instance == nullptr) return VELMORA_APP_ERROR_INVALID_ARGUMENT;
  // Without a view table the instance still serves its channels (a host that runs no view).
  if (context->platform == nullptr) return VELMORA_APP_OK;
  ui::WidgetPtr root = std::make_shared<const app::DataBridgeScope>(
      instance->bridge(), app::appMain(instance->arguments()));
  // The engine's view owns the UI instance and releases it before the shutdown handler releases
  // the bridge it uses.
  ui::UiInstance* ui =
      ui::UiInstance::start(static_cast<const vui_platform*>(context->platform), std::move(root));
  return ui != nullptr ? VELMORA_APP_OK : VELMORA_APP_ERROR_INVALID_ARGUMENT;
}
