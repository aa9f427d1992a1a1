// Images: RawImage draws a decoded image; ImageView resolves a provider through the instance's
// cache and shows the error view when the source cannot be decoded.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/painting/image_provider.h"
#include "ui/rendering/render_image.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class RawImage : public LeafRenderObjectWidget {
 public:
  struct Args {
    ImagePtr image;
    std::optional<double> width, height;
    double scale = 1.0;
    std::optional<BoxFit> fit;
    Alignment alignment = Alignment::center();
    double opacity = 1.0;
    Key key;
  };
  explicit RawImage(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext& context) const override;
  void update_render_object(BuildContext& context, RenderBox& r) const override;
};

class ImageView : public StatefulWidget {
 public:
  using ErrorBuilder = std::function<WidgetPtr(BuildContext&, int error)>;
  struct Args {
    std::shared_ptr<const ImageProvider> image;
    std::optional<double> width, height;
    std::optional<BoxFit> fit;
    Alignment alignment = Alignment::center();
    ErrorBuilder error_builder;
    Key key;
  };
  explicit ImageView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
