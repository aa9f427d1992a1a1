/*
 * Sizes an SVG picture box and paints its document into it. size_for is the one sizing rule that
 * layout, dry layout and the intrinsics share. The setters choose between relayout and repaint
 * according to what the changed value affects.
 */
#include "ui/svg/render_svg_picture.h"

#include <cmath>

#include "ui/rendering/box_constraints.h"
#include "ui/rendering/painting_context.h"
#include "ui/svg/svg_painter.h"

namespace velmora::ui::svg {

void RenderSvgPicture::set_document(std::shared_ptr<const SvgDocument> document) {
  if (document == document_) return;
  // A missing document on either side counts as a size change.
  bool size_changed = !document || !document_ || document->size != document_->size;
  document_ = std::move(document);
  // Layout is needed only when the document's size changed and width or height is unset, since
  // only then does size_for read it; otherwise a repaint is enough.
  if (size_changed && (!width_ || !height_)) {
    mark_needs_layout();
  } else {
    mark_needs_paint();
  }
}

void RenderSvgPicture::set_width(std::optional<double> w) {
  if (w == width_) return;
  width_ = w;
  mark_needs_layout();
}
void RenderSvgPicture::set_height(std::optional<double> h) {
  if (h == height_) return;
  height_ = h;
  mark_needs_layout();
}
void RenderSvgPicture::set_fit(BoxFit fit) {
  if (fit == fit_) return;
  fit_ = fit;
  mark_needs_paint();
}
void RenderSvgPicture::set_alignment(Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  mark_needs_paint();
}
void RenderSvgPicture::set_color(std::optional<Color> c) {
  if (c == color_) return;
  color_ = c;
  mark_needs_paint();
}

Size RenderSvgPicture::size_for(const BoxConstraints& in) const {
  // The given width and height become tight constraints, brought within the incoming ones.
  BoxConstraints c = BoxConstraints::tight_for(width_, height_).enforce(in);
  if (!document_) return c.smallest();
  return c.constrain_size_and_attempt_to_preserve_aspect_ratio(document_->size);
}

double RenderSvgPicture::compute_min_intrinsic_width(double h) {
  // An infinite height leaves the height free, so the width follows from the document's size and
  // aspect ratio.
  return size_for(BoxConstraints::tight_for(
                      std::nullopt, std::isfinite(h) ? std::optional<double>(h) : std::nullopt))
      .width;
}

double RenderSvgPicture::compute_min_intrinsic_height(double w) {
  return size_for(BoxConstraints::tight_for(
                      std::isfinite(w) ? std::optional<double>(w) : std::nullopt, std::nullopt))
      .height;
}

void RenderSvgPicture::paint(PaintingContext& context, Offset offset) {
  if (!document_) return;
  // Without a colour, black is passed to paint_svg.
  paint_svg(context.canvas(), *document_, Rect::from_offset_size(offset, size()), fit_, alignment_,
            color_.value_or(colors::kBlack));
}

}  // namespace velmora::ui::svg
