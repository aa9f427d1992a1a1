// The UI program's entry routine, called by the engine once per window.
//
// Each window gets its own instance with its data bridge over the engine's messenger. The pages
// are not part of the program yet, so the view stays empty; the host still runs in full behind
// it (clipboard capture, tray icon, channels).
#include "entry/app_instance.h"
#include "velmora/engine/app_entry.h"

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* context) {
  return velmora::app::startAppInstance(context) ? VELMORA_APP_OK
                                                 : VELMORA_APP_ERROR_INVALID_ARGUMENT;
}
