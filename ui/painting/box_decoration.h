// How a decorated box is painted: background colour or gradient, image, border, radius and
// shadows, as a rectangle or a circle.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/painting/border.h"
#include "ui/painting/border_radius.h"
#include "ui/painting/box_shadow.h"
#include "ui/painting/gradient.h"

namespace velmora::ui {

class ImageProvider;

enum class BoxShape { kRectangle, kCircle };
enum class BoxFit { kFill, kContain, kCover, kFitWidth, kFitHeight, kNone, kScaleDown };
enum class ImageRepeat { kNoRepeat, kRepeat, kRepeatX, kRepeatY };

struct DecorationImage {
  std::shared_ptr<const ImageProvider> image;
  BoxFit fit = BoxFit::kScaleDown;
  Alignment alignment = Alignment::center();
  ImageRepeat repeat = ImageRepeat::kNoRepeat;
  bool operator==(const DecorationImage&) const;
};

struct BoxDecoration {
  std::optional<Color> color;
  std::optional<Gradient> gradient;
  std::optional<DecorationImage> image;
  std::optional<Border> border;
  std::optional<BorderRadius> border_radius;
  std::vector<BoxShadow> box_shadow;
  BoxShape shape = BoxShape::kRectangle;

  // The space the border takes inside the box.
  EdgeInsets padding() const { return border ? border->dimensions() : EdgeInsets{}; }
  bool operator==(const BoxDecoration&) const = default;
};

}  // namespace velmora::ui
