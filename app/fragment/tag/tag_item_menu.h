#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "model/argb_color.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

enum class TagItemContextMenu { rename, create, remove, color };

// What the item menu closed with: an entry, or a colour from its colour row.
using TagMenuChoice = std::variant<TagItemContextMenu, ArgbColor>;

// The menu of one tag chip at a window position: "Rename", "Create child category" (only when
// `withCreate`), "Remove", a divider and the row of tag colours. `onChoice` hears the choice;
// a dismissed menu reports nothing.
void showTagItemMenu(ui::BuildContext& context, ui::Offset position, bool withCreate,
                     std::function<void(TagMenuChoice)> onChoice);

}  // namespace velmora::app
