/*
 * Program entry: waitForRelaunchingInstance runs first, then runHost gets the command line,
 * primary-window factory and engine stream resync.
 */
#include <windows.h>

#include "core/host_app.h"
#include "primary/primary_window.h"
#include "primary/restart.h"
#include "velmora/engine/engine.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  velmora::host::waitForRelaunchingInstance();
  return velmora::host::runHost(instance, GetCommandLineW(), velmora::host::makePrimaryWindow,
                                &VelmoraEngineResyncOutputStreams);
}
