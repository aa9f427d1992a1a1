// The colour and size icons below take when they are given none. Buttons set it for the icon
// they were handed, so an icon widget picks the button's enabled or disabled look.
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

struct IconThemeData {
  std::optional<Color> color;
  std::optional<double> size;
  // This data with every field that `other` sets taken from `other`.
  IconThemeData merge(const IconThemeData& other) const {
    return {other.color ? other.color : color, other.size ? other.size : size};
  }
  bool operator==(const IconThemeData&) const = default;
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
  // The nearest data (with a dependency); without one: 24 px in the theme's on-surface colour.
  static IconThemeData of(BuildContext& context);
  // An IconTheme whose data is the enclosing one with `data`'s set fields laid over it.
  static WidgetPtr merge(BuildContext& context, const IconThemeData& data, WidgetPtr child);
};

}  // namespace velmora::ui
