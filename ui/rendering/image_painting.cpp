/*
 * Works out how much of an image to use and how large to draw it for each box fit, then draws it
 * into a rectangle. apply_box_fit returns the source size in image pixels and the destination size
 * in box units. paint_image places the source by the alignment within the image and the
 * destination within the rectangle, and clips only when the drawn size spills past the rectangle.
 */
#include "ui/rendering/image_painting.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

FittedSizes apply_box_fit(BoxFit fit, Size in, Size out) {
  // Any zero or negative side gives empty sizes, which paint_image treats as nothing to draw.
  if (in.height <= 0 || in.width <= 0 || out.height <= 0 || out.width <= 0) return {};
  Size src, dst;
  switch (fit) {
    case BoxFit::kFill:
      src = in;
      dst = out;
      break;
    case BoxFit::kContain:
      src = in;
      // The aspect ratios decide which side limits: a 200x100 image in a 100x100 box gives 1 > 2
      // false, so it is drawn 100x50.
      dst = out.width / out.height > in.width / in.height
                ? Size{in.width * out.height / in.height, out.height}
                : Size{out.width, in.height * out.width / in.width};
      break;
    case BoxFit::kCover:
      // Takes the largest part of the image that has the box's aspect: the same 200x100 image in a
      // 100x100 box uses a 100x100 source, placed later by the alignment.
      src = out.width / out.height > in.width / in.height
                ? Size{in.width, in.width * out.height / out.width}
                : Size{in.height * out.width / out.height, in.height};
      dst = out;
      break;
    case BoxFit::kFitWidth:
      src = {in.width, std::min(in.height, in.width * out.height / out.width)};
      dst = {out.width, src.height * out.width / src.width};
      break;
    case BoxFit::kFitHeight:
      src = {std::min(in.width, in.height * out.width / out.height), in.height};
      dst = {src.width * out.height / src.height, out.height};
      break;
    case BoxFit::kNone:
      src = {std::min(in.width, out.width), std::min(in.height, out.height)};
      dst = src;
      break;
    // Keeps the image's size unless a side is too big, then shrinks it with the aspect kept, so it
    // never enlarges: 400x200 into 100x100 becomes 200x100, then 100x50.
    case BoxFit::kScaleDown: {
      src = in;
      dst = in;
      double aspect = in.width / in.height;
      if (dst.height > out.height) dst = {out.height * aspect, out.height};
      if (dst.width > out.width) dst = {out.width, out.width / aspect};
      break;
    }
  }
  return {src, dst};
}

void paint_image(Canvas& canvas, const Rect& rect, const Image& image, BoxFit fit,
                 Alignment alignment, double opacity) {
  if (rect.is_empty()) return;
  Size in{double(image.width()), double(image.height())};
  FittedSizes f = apply_box_fit(fit, in, rect.size());
  if (f.destination.is_empty() || f.source.is_empty()) return;
  Offset dst_origin = rect.top_left() + alignment.along_offset(rect.size(), f.destination);
  Offset src_origin = alignment.along_offset(in, f.source);
  Paint p;
  p.color = colors::kBlack.with_opacity(opacity);
  // Only fits whose destination can exceed the rectangle pay for a save and clip.
  bool needs_clip = f.destination.width > rect.width() || f.destination.height > rect.height();
  if (needs_clip) {
    canvas.save();
    canvas.clip_rect(rect);
  }
  canvas.draw_image_rect(image, Rect::from_offset_size(src_origin, f.source),
                         Rect::from_offset_size(dst_origin, f.destination), p);
  if (needs_clip) canvas.restore();
}

}  // namespace velmora::ui
