// Small direction glyphs drawn as paths, so the pickers and the drop-down need no icon font: a
// chevron (the month switches of the date picker) or a filled triangle (the drop-down's arrow).
#pragma once

#include "ui/painting/color.h"
#include "ui/rendering/render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

enum class ArrowDirection { kLeft, kRight, kUp, kDown };
enum class ArrowShape { kChevron, kTriangle };

class RenderArrowGlyph : public RenderBox {
 public:
  RenderArrowGlyph(ArrowDirection d, ArrowShape s, double size, Color c)
      : direction_(d), shape_(s), extent_(size), color_(c) {}
  void set(ArrowDirection d, ArrowShape s, double size, Color c);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void perform_layout() override { set_size(constraints().constrain({extent_, extent_})); }
  Size compute_dry_layout(const BoxConstraints& c) override {
    return c.constrain({extent_, extent_});
  }
  double compute_min_intrinsic_width(double) override { return extent_; }
  double compute_max_intrinsic_width(double) override { return extent_; }
  double compute_min_intrinsic_height(double) override { return extent_; }
  double compute_max_intrinsic_height(double) override { return extent_; }

 private:
  ArrowDirection direction_;
  ArrowShape shape_;
  double extent_;
  Color color_;
};

class ArrowGlyph : public LeafRenderObjectWidget {
 public:
  struct Args {
    ArrowDirection direction = ArrowDirection::kDown;
    ArrowShape shape = ArrowShape::kChevron;
    double size = 24;  // the square the glyph is drawn in
    Color color = colors::kBlack;
    Key key;
  };
  explicit ArrowGlyph(Args a) : LeafRenderObjectWidget(a.key), args(a) {}
  Args args;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderArrowGlyph>(args.direction, args.shape, args.size, args.color);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderArrowGlyph&>(r).set(args.direction, args.shape, args.size, args.color);
  }
};

}  // namespace velmora::ui
