// The UI program's entry routine, called by the engine once per window.
//
// The pages are not part of the program yet, so every window starts with an empty view; the host
// still runs in full behind it (clipboard capture, tray icon, channels).
#include "velmora/engine/app_entry.h"

extern "C" __declspec(dllexport) int velmora_app_main(const VelmoraAppContext* context) {
  return context != nullptr && context->struct_size >= sizeof(VelmoraAppContext) ? 0 : -1;
}
