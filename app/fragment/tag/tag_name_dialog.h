#pragma once

#include <functional>
#include <string>

#include "model/argb_color.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {

using TagEditAnswer = std::function<void(const std::string& name, ArgbColor color)>;

// The dialog that names a new tag: a field (at most 50 characters) and a colour indicator that
// starts in the theme's divider colour and opens the colour picker. "Ok" closes it and answers
// the name and the colour when a name was entered; "Cancel" closes it without an answer.
ui::RouteResultPtr showTagEdit(ui::BuildContext& context, const std::string& title,
                               TagEditAnswer onAnswer);

}  // namespace velmora::app
