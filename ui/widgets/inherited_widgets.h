// Inherited values most widgets read: window metrics, text direction, default text style.
#pragma once

#include <string>
#include <vector>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

// Defaulted equality compares every field, locales included, so any difference counts as a change.
struct MediaQueryData {
  Size size;
  double device_pixel_ratio = 1.0;
  double text_scale = 1.0;
  bool dark = false;
  std::vector<std::string> locales;
  bool operator==(const MediaQueryData&) const = default;
};

class MediaQuery : public InheritedWidget {
 public:
  struct Args {
    MediaQueryData data;
    WidgetPtr child;
    Key key;
  };
  explicit MediaQuery(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)), data(std::move(a.data)) {}
  MediaQueryData data;
  bool update_should_notify(const InheritedWidget& old) const override {
    // Dependents are notified only when the data compares unequal, not merely because a new
    // MediaQuery was built.
    return static_cast<const MediaQuery&>(old).data != data;
  }
  static const MediaQueryData& of(BuildContext& context) {
    // The name is passed to inherited_of along with the type it looks for.
    return inherited_of<MediaQuery>(context, "MediaQuery").data;
  }
  static const MediaQueryData* maybe_of(BuildContext& context) {
    // Registers a dependency through depend_on_inherited and gives null when no MediaQuery is
    // above.
    auto* m = context.depend_on_inherited<MediaQuery>();
    return m ? &m->data : nullptr;
  }
};

class Directionality : public InheritedWidget {
 public:
  struct Args {
    TextDirection text_direction = TextDirection::kLtr;
    WidgetPtr child;
    Key key;
  };
  explicit Directionality(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)), text_direction(a.text_direction) {}
  TextDirection text_direction;
  bool update_should_notify(const InheritedWidget& old) const override {
    // Only the direction is compared, so a new Directionality with the same direction notifies no
    // one.
    return static_cast<const Directionality&>(old).text_direction != text_direction;
  }
  static TextDirection of(BuildContext& context) {
    return inherited_of<Directionality>(context, "Directionality").text_direction;
  }
  // Left-to-right when no Directionality is above.
  static TextDirection maybe_of(BuildContext& context) {
    auto* d = context.depend_on_inherited<Directionality>();
    // Still registers a dependency when one is found, so a later change reaches this context.
    return d ? d->text_direction : TextDirection::kLtr;
  }
};

// The text style, alignment and line handling that Text uses when it is given none.
class DefaultTextStyle : public InheritedWidget {
 public:
  struct Args {
    TextStyle style;
    std::optional<TextAlign> text_align;
    bool soft_wrap = true;
    TextOverflow overflow = TextOverflow::kClip;
    // Stored and compared like the other fields and passed on unchanged.
    int max_lines = 0;
    WidgetPtr child;
    Key key;
  };
  explicit DefaultTextStyle(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)),
        style(std::move(a.style)),
        text_align(a.text_align),
        soft_wrap(a.soft_wrap),
        overflow(a.overflow),
        max_lines(a.max_lines) {}
  TextStyle style;
  std::optional<TextAlign> text_align;
  bool soft_wrap;
  TextOverflow overflow;
  int max_lines;
  // Every field except child and key is compared, so changing any single one of them rebuilds the
  // dependents.
  bool update_should_notify(const InheritedWidget& o) const override {
    auto& old = static_cast<const DefaultTextStyle&>(o);
    return old.style != style || old.text_align != text_align || old.soft_wrap != soft_wrap ||
           old.overflow != overflow || old.max_lines != max_lines;
  }
  // The nearest one, or a 14 px black default.
  static const DefaultTextStyle& of(BuildContext& context);
};

}  // namespace velmora::ui
