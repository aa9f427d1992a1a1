// What the picker dialogs share: the dialog's card (surface colour, rounded corners, shadow)
// with the content over a right-aligned row of action buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace velmora::ui {

struct PickerAction {
  std::string label;
  std::function<void()> on_pressed;
};

// The dialog card of `width` with corner `radius`, `content` on top and the actions below.
WidgetPtr picker_dialog(BuildContext& context, double width, double radius, WidgetPtr content,
                        std::vector<PickerAction> actions);

}  // namespace velmora::ui
