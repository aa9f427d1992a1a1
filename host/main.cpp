#include <windows.h>

#include "core/host_app.h"
#include "core/stand_in_primary_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return velmora::host::runHost(instance, GetCommandLineW(),
                                velmora::host::makeStandInPrimaryWindow);
}
