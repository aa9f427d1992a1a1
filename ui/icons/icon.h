// Icon: one glyph of an icon font, a square of `size` logical pixels filled in one colour.
// What the widget leaves open comes from the nearest IconTheme (size 24, black, opaque without
// one); the glyph's outline comes from the nearest IconFonts scope (icon_fonts.h). A standard
// icon without a usable font, or without a scope, takes its space and paints nothing; the
// program's own icons ("iconfont") always paint.
#pragma once

#include <memory>
#include <optional>

#include "ui/icons/icon_data.h"
#include "ui/icons/icon_outline.h"
#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Icon : public StatelessWidget {
 public:
  struct Args {
    std::optional<IconData> icon;  // none: an empty square
    std::optional<double> size;
    std::optional<Color> color;
    Key key;
  };
  explicit Icon(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// The resolved icon: outline, size and colour, with nothing inherited.
class RawIcon : public LeafRenderObjectWidget {
 public:
  struct Args {
    std::shared_ptr<const IconOutline> outline;
    double size = 24;
    Color color = colors::kBlack;
    Key key;
  };
  explicit RawIcon(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

}  // namespace velmora::ui
