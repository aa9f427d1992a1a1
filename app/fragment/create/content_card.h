#pragma once

#include <memory>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The frame of one row of the create-card page: a rounded card around the child, with room for
// a small button at its top right and one at its bottom right.
class ContentCard : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::WidgetPtr topRight;
    ui::WidgetPtr bottomRight;
    bool stretch = false;  // as wide as the row
    ui::Key key;
  };
  explicit ContentCard(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace velmora::app
