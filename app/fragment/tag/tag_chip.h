#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/argb_color.h"
#include "model/tag_model.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// One tag of a row: its colour dot (when it has a colour) and its dimmed name, tinted while it
// is the row's choice. The row adds reordering, dragging and dropping around it.
class TagChip : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    ArgbColor color;
    bool chosen = false;
    std::function<void()> onTap;
    // The pointer's window position of a secondary click.
    std::function<void(ui::Offset)> onSecondaryTap;
    ui::Key key;
  };
  explicit TagChip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kHeight = 28;
};

// The colour dot of a tag chip; nothing for a tag without a colour.
ui::WidgetPtr tagColorDot(ArgbColor color);

// What follows the pointer while a tag is dragged: a small grey chip with the name and a round
// plus in the tag's colour (green when it has none).
ui::WidgetPtr tagDragImage(const TagModel& tag);

}  // namespace velmora::app
