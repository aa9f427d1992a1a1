// Small direction glyphs drawn as paths, so the pickers and the drop-down need no icon font: a
// chevron (the month switches of the date picker) or a filled triangle (the drop-down's arrow).
// Without a colour or size of its own it takes the enclosing IconTheme's, like an icon.
#pragma once

#include <optional>

#include "ui/painting/color.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

enum class ArrowDirection { kLeft, kRight, kUp, kDown };
enum class ArrowShape { kChevron, kTriangle };

class ArrowGlyph : public StatelessWidget {
 public:
  struct Args {
    ArrowDirection direction = ArrowDirection::kDown;
    ArrowShape shape = ArrowShape::kChevron;
    std::optional<double> size;  // the square the glyph is drawn in
    std::optional<Color> color;
    Key key;
  };
  explicit ArrowGlyph(Args a) : StatelessWidget(a.key), args(a) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
