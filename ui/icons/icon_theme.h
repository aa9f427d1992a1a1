// Size, colour and opacity that Icon uses when it is given none, inherited from the nearest
// IconTheme above it.
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct IconThemeData {
  std::optional<double> size;
  std::optional<Color> color;
  std::optional<double> opacity;

  // These values with the ones `over` sets taking their place.
  IconThemeData merge(const IconThemeData& over) const {
    return {over.size ? over.size : size, over.color ? over.color : color,
            over.opacity ? over.opacity : opacity};
  }
  bool operator==(const IconThemeData&) const = default;

  static constexpr double kDefaultSize = 24;
};

class IconTheme : public InheritedWidget {
 public:
  struct Args {
    IconThemeData data;
    WidgetPtr child;
    Key key;
  };
  explicit IconTheme(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)), data(a.data) {}
  IconThemeData data;
  bool update_should_notify(const InheritedWidget& old) const override {
    return static_cast<const IconTheme&>(old).data != data;
  }

  // The nearest theme's values, with what it leaves open (or everything, without a theme) as
  // size 24, black and fully opaque.
  static IconThemeData of(BuildContext& context);
  // A theme over `child` that changes only the values `data` sets of the enclosing theme.
  static WidgetPtr merge(BuildContext& context, IconThemeData data, WidgetPtr child);
};

}  // namespace velmora::ui
