#include "ui/widgets/inherited_widgets.h"

namespace velmora::ui {

const DefaultTextStyle& DefaultTextStyle::of(BuildContext& context) {
  if (auto* d = context.depend_on_inherited<DefaultTextStyle>()) return *d;
  static const DefaultTextStyle fallback(Args{});  // immutable: shared safely by all instances
  return fallback;
}

}  // namespace velmora::ui
