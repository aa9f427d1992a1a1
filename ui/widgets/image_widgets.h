// Images: RawImage draws a decoded image; ImageView resolves a provider through the instance's
// cache, shows a loading view while a file is read, and the error view when the source cannot
// be decoded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// How far the bytes of an image being read have come.
struct ImageChunkEvent {
  std::int64_t loaded = 0;
  std::int64_t expected_total = 0;  // 0: not known
};

class ImageView : public StatefulWidget {
 public:
  using ErrorBuilder = std::function<WidgetPtr(BuildContext&, int error)>;
  // Given the image view and the progress while its bytes are still being read (none once
  // they are in).
  using LoadingBuilder = std::function<WidgetPtr(BuildContext&, WidgetPtr image,
                                                 const std::optional<ImageChunkEvent>& progress)>;
  struct Args {
    std::shared_ptr<const ImageProvider> image;
    std::optional<double> width, height;
    std::optional<BoxFit> fit;
    Alignment alignment = Alignment::center();
    ErrorBuilder error_builder;
    // With a loading view, a file's bytes are read on the background worker, a chunk per
    // frame, and the loading view follows; without one the file is read at once.
    LoadingBuilder loading_builder;
    // Described to assistive technology as an image with this label, unless excluded.
    std::string semantic_label;
    bool exclude_from_semantics = false;
    Key key;
  };
  explicit ImageView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
