// A widget that knows the size it would like, for a parent that reserves room before building
// it (the app bar's bottom: a tab bar says how tall it is). PreferredSize gives any widget one.
#pragma once

#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class PreferredSizeWidget {
 public:
  virtual ~PreferredSizeWidget() = default;
  virtual Size preferred_size() const = 0;
};

class PreferredSize : public StatelessWidget, public PreferredSizeWidget {
 public:
  struct Args {
    Size size;  // an infinite width: as wide as allowed
    WidgetPtr child;
    Key key;
  };
  explicit PreferredSize(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  Size preferred_size() const override { return args.size; }
  WidgetPtr build(BuildContext&) const override { return args.child; }
};

// The preferred height of `w` when it has one.
inline std::optional<double> preferred_height(const WidgetPtr& w) {
  if (const auto* p = dynamic_cast<const PreferredSizeWidget*>(w.get())) {
    return p->preferred_size().height;
  }
  return std::nullopt;
}

}  // namespace velmora::ui
