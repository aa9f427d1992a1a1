// Paints a parsed SVG document on a canvas.
#pragma once

#include "ui/painting/alignment.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/canvas.h"
#include "ui/svg/svg_document.h"

namespace velmora::ui::svg {

// The picture fitted into `box` by `fit` and `alignment` (as an image of the document's size
// would be), clipped to the box. `current_color` stands for currentColor where the document
// gives no colour of its own.
void paint_svg(Canvas& canvas, const SvgDocument& document, const Rect& box, BoxFit fit,
               Alignment alignment, Color current_color);

// The picture at its own size with its top-left corner at the canvas's origin, unclipped.
void paint_svg_viewport(Canvas& canvas, const SvgDocument& document, Color current_color);

}  // namespace velmora::ui::svg
