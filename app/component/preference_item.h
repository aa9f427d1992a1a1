#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/painting/edge_insets.h"
#include "ui/rendering/box_constraints.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// One labelled row of a settings page: the label on the left, right-aligned in its column, and
// on the right the main control, the further controls and a small note, one under the other.
// Without width limits the label column takes one part of the width and the controls two.
class PreferenceItem : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    ui::WidgetPtr child;                  // the main control
    std::vector<ui::WidgetPtr> children;  // further controls
    std::optional<ui::EdgeInsets> margin;
    ui::EdgeInsets label_margin = ui::EdgeInsets::only(0, 0, 16, 0);
    std::optional<ui::EdgeInsets> note_padding;
    std::optional<ui::BoxConstraints> label_constraints;
    std::optional<ui::BoxConstraints> control_constraints;
    std::optional<std::string> note;
    bool note_is_error = false;
    ui::Key key;
  };
  explicit PreferenceItem(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
