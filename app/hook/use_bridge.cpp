#include "hook/use_bridge.h"

namespace velmora::app {

WindowManager useWindowManager(DataBridge& bridge) {
  return bridge.windowManager();
}

CommonLibrary& useCommonLibrary(DataBridge& bridge) {
  return bridge.defaultCommonLibrary();
}

}  // namespace velmora::app
