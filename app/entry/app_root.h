#pragma once

#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The program's entry: the root for the entry arguments the host gave this window. A first
// argument beginning "window://" gives a secondary window's root for the route after it; anything
// else, also no argument at all, gives the primary window's card panel. Further arguments are not
// read.
ui::WidgetPtr appMain(const std::vector<std::string>& arguments);

}  // namespace velmora::app
