#pragma once

#include "hook/data_bridge_scope.h"
#include "ui/hooks/hooks.h"

namespace velmora::app {

// Page-level hooks. A component calls them while it builds (from a HookWidget's build, in the
// same order on every build, like every other hook); both need a DataBridgeScope above it.

// The component's own window-channel client: made at its first build, kept while it lives.
WindowManager& useWindowManager(ui::BuildContext& context);

// The UI instance's one storage binding, made at the first use by any component and shared by all
// of them.
CommonLibrary& useCommonLibrary(ui::BuildContext& context);

}  // namespace velmora::app
