// Painting an image into a rectangle by a box fit and alignment (shared by images and
// decorations).
#pragma once

#include "ui/painting/alignment.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/canvas.h"
#include "ui/painting/image.h"

namespace velmora::ui {

struct FittedSizes {
  Size source;       // part of the image used, in image pixels
  Size destination;  // size it is drawn at, in the box
};

FittedSizes apply_box_fit(BoxFit fit, Size input, Size output);

void paint_image(Canvas& canvas, const Rect& rect, const Image& image, BoxFit fit,
                 Alignment alignment, double opacity = 1.0);

}  // namespace velmora::ui
