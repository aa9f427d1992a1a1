/*
 * Implements RenderImage's setters, sizing and painting. Setters whose value can change the box
 * size mark layout; fit, alignment and opacity only repaint. Layout, dry layout and the intrinsic
 * sizes all go through size_for, so they agree on one size.
 */
#include "ui/rendering/render_image.h"

#include "ui/rendering/image_painting.h"
#include "ui/rendering/painting_context.h"

namespace velmora::ui {

void RenderImage::set_image(ImagePtr image) {
  if (image == image_) return;
  bool size_changed =
      !image || !image_ || image->width() != image_->width() || image->height() != image_->height();
  image_ = std::move(image);
  // With both width and height set, the size ignores the image, so a new image of another size
  // only needs a repaint.
  if (size_changed && (!width_ || !height_)) {
    mark_needs_layout();
  } else {
    mark_needs_paint();
  }
}

#define VUI_LAYOUT_SETTER(NAME, TYPE, FIELD) \
  void RenderImage::NAME(TYPE v) {           \
    if (v == FIELD) return;                  \
    FIELD = v;                               \
    mark_needs_layout();                     \
  }
VUI_LAYOUT_SETTER(set_width, std::optional<double>, width_)
VUI_LAYOUT_SETTER(set_height, std::optional<double>, height_)
VUI_LAYOUT_SETTER(set_scale, double, scale_)
#undef VUI_LAYOUT_SETTER

void RenderImage::set_fit(std::optional<BoxFit> f) {
  if (f == fit_) return;
  fit_ = f;
  mark_needs_paint();
}
void RenderImage::set_alignment(Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  mark_needs_paint();
}
void RenderImage::set_opacity(double o) {
  if (o == opacity_) return;
  opacity_ = o;
  mark_needs_paint();
}

Size RenderImage::size_for(const BoxConstraints& in) const {
  BoxConstraints c = BoxConstraints::tight_for(width_, height_).enforce(in);
  if (!image_) return c.smallest();
  // The natural size is the image's pixels divided by scale: a 200×100 image at scale 2 asks for
  // 100×50 before the constraints apply.
  return c.constrain_size_and_attempt_to_preserve_aspect_ratio(
      {image_->width() / scale_, image_->height() / scale_});
}

double RenderImage::compute_min_intrinsic_width(double h) {
  // With neither dimension set, height is bounded by h rather than fixed, so the aspect ratio can
  // shrink the width.
  if (!width_ && !height_) return size_for(BoxConstraints{0, kInfinity, 0, h}).width;
  return size_for(BoxConstraints::tight_for(
                      std::nullopt, std::isfinite(h) ? std::optional<double>(h) : std::nullopt))
      .width;
}

double RenderImage::compute_min_intrinsic_height(double w) {
  return size_for(BoxConstraints::tight_for(
                      std::isfinite(w) ? std::optional<double>(w) : std::nullopt, std::nullopt))
      .height;
}

void RenderImage::paint(PaintingContext& context, Offset offset) {
  if (!image_) return;
  // Without a fit, the image is drawn scaled down to fit the box, never enlarged.
  paint_image(context.canvas(), Rect::from_offset_size(offset, size()), *image_,
              fit_.value_or(BoxFit::kScaleDown), alignment_, opacity_);
}

}  // namespace velmora::ui
