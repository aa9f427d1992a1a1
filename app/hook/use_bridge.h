#pragma once

#include "hook/data_bridge.h"

namespace velmora::app {

// Page-level accessors. A component calls them while it builds.
//
// useWindowManager gives a client of the instance's window channel. Clients hold no state, so the
// component may keep the one it got for its whole life; keeping it in the component's own state
// cell is the view toolkit's hook facility's job and is wired where the app shell builds pages.
WindowManager useWindowManager(DataBridge& bridge);

// useCommonLibrary gives the instance's one storage binding, made at the first use by any
// component and shared by all of them.
CommonLibrary& useCommonLibrary(DataBridge& bridge);

}  // namespace velmora::app
