// The render box of an SVG picture: a parsed document drawn into its box by a fit and
// alignment. Without width and height it takes the document's own size, kept within the
// constraints with its aspect ratio; without a document it is empty (or the given size).
#pragma once

#include <memory>
#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/box_decoration.h"
#include "ui/painting/color.h"
#include "ui/rendering/render_box.h"
#include "ui/svg/svg_document.h"

namespace velmora::ui::svg {

class RenderSvgPicture : public RenderBox {
 public:
  void set_document(std::shared_ptr<const SvgDocument> document);
  void set_width(std::optional<double> w);
  void set_height(std::optional<double> h);
  void set_fit(BoxFit fit);
  void set_alignment(Alignment a);
  void set_color(std::optional<Color> c);
  const std::shared_ptr<const SvgDocument>& document() const { return document_; }
  void paint(PaintingContext& context, Offset offset) override;
  std::string debug_name() const override { return "RenderSvgPicture"; }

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
  std::shared_ptr<const SvgDocument> document_;
  std::optional<double> width_, height_;
  BoxFit fit_ = BoxFit::kContain;
  Alignment alignment_ = Alignment::center();
  std::optional<Color> color_;
};

}  // namespace velmora::ui::svg
