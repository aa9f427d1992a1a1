// SvgPicture shows an SVG document from a string, a file or an asset of the engine's asset
// folder. The source is read and parsed once, when the widget first shows it or its source
// changes; a missing or unreadable document shows nothing (keeping the given size) and is
// logged on the "velmora.svg" logger.
//
//   make<svg::SvgPicture>({.source = svg::SvgSource::asset("assets/icon.svg"),
//                          .width = 80, .height = 80});
#pragma once

#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/color.h"
#include "ui/svg/svg_source.h"
#include "ui/widgets/framework.h"

namespace velmora::ui::svg {

class SvgPicture : public StatefulWidget {
 public:
  struct Args {
    SvgSource source;
    std::optional<double> width, height;
    BoxFit fit = BoxFit::kContain;
    Alignment alignment = Alignment::center();
    // What currentColor paints where the document names no colour (black when not given).
    std::optional<Color> color;
    Key key;
  };
  explicit SvgPicture(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;

  // Shorthands that set the source of `a`.
  static WidgetPtr string(std::string text, Args a);
  static WidgetPtr file(std::string path, Args a);
  static WidgetPtr asset(std::string name, Args a);
};

}  // namespace velmora::ui::svg
