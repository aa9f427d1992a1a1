// Paints a box decoration behind (or in front of) its child: shadows, background colour or
// gradient, image, border.
#pragma once

#include "ui/painting/box_decoration.h"
#include "ui/painting/image.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

class Canvas;

enum class DecorationPosition { kBackground, kForeground };

class RenderDecoratedBox : public RenderProxyBox {
 public:
  explicit RenderDecoratedBox(BoxDecoration d,
                              DecorationPosition pos = DecorationPosition::kBackground)
      : decoration_(std::move(d)), position_(pos) {}
  void set_decoration(BoxDecoration d);
  void set_position(DecorationPosition p);
  // The decoration's image once decoded (null until then or when it failed).
  void set_image(ImagePtr image);
  const BoxDecoration& decoration() const { return decoration_; }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hit_test_self(Offset position) override;

 private:
  BoxDecoration decoration_;
  DecorationPosition position_;
  ImagePtr image_;
};

// Paints `d` into `rect`; shared with containers and the HTML renderer's boxes.
void paint_box_decoration(Canvas& canvas, const Rect& rect, const BoxDecoration& d,
                          const Image* image);

}  // namespace velmora::ui
