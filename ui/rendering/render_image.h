// A decoded image drawn into its box by a fit and alignment. Without width and height it takes
// the image's own size (in logical pixels at `scale` image pixels per logical pixel), kept
// within the constraints with its aspect ratio.
#pragma once

#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/image.h"
#include "ui/rendering/render_box.h"

namespace velmora::ui {

class RenderImage : public RenderBox {
 public:
  explicit RenderImage(ImagePtr image = nullptr) : image_(std::move(image)) {}
  void set_image(ImagePtr image);
  void set_width(std::optional<double> w);
  void set_height(std::optional<double> h);
  void set_scale(double s);
  void set_fit(std::optional<BoxFit> f);
  void set_alignment(Alignment a);
  void set_opacity(double o);
  const ImagePtr& image() const { return image_; }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override { set_size(size_for(constraints())); }
  Size compute_dry_layout(const BoxConstraints& c) override { return size_for(c); }
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override { return compute_min_intrinsic_width(h); }
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override { return compute_min_intrinsic_height(w); }
  bool hit_test_self(Offset) override { return true; }

 private:
  Size size_for(const BoxConstraints& c) const;
  ImagePtr image_;
  std::optional<double> width_, height_;
  double scale_ = 1.0;
  std::optional<BoxFit> fit_;
  Alignment alignment_ = Alignment::center();
  double opacity_ = 1.0;
};

}  // namespace velmora::ui
