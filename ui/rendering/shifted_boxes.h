// Single-child boxes that place the child at an offset: padding, alignment (with optional
// size factors), baseline placement and fractional sizing.
#pragma once

#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/edge_insets.h"
#include "ui/rendering/render_proxy_box.h"

namespace velmora::ui {

class RenderPadding : public RenderShiftedBox {
 public:
  explicit RenderPadding(EdgeInsets padding) : padding_(padding) {}
  void set_padding(const EdgeInsets& p);
  const EdgeInsets& padding() const { return padding_; }

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  EdgeInsets padding_;
};

// Align / Center: as big as allowed (or factor x the child along an axis with a factor, or
// when unbounded), the child loosely inside at `alignment`.
class RenderPositionedBox : public RenderShiftedBox {
 public:
  explicit RenderPositionedBox(Alignment alignment = Alignment::center(),
                               std::optional<double> width_factor = {},
                               std::optional<double> height_factor = {})
      : alignment_(alignment), width_factor_(width_factor), height_factor_(height_factor) {}
  void set_alignment(Alignment a);
  void set_factors(std::optional<double> w, std::optional<double> h);

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  Size size_for(const BoxConstraints& c, std::optional<Size> child) const;
  Alignment alignment_;
  std::optional<double> width_factor_, height_factor_;
};

// Places the child so that its baseline is `baseline` pixels below the top.
class RenderBaseline : public RenderShiftedBox {
 public:
  RenderBaseline(double baseline, TextBaseline type) : baseline_(baseline), type_(type) {}
  void set_baseline(double b, TextBaseline t);

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;

 private:
  double baseline_;
  TextBaseline type_;
};

// Gives the child a fraction of the incoming maximum size and aligns it.
class RenderFractionallySizedBox : public RenderShiftedBox {
 public:
  RenderFractionallySizedBox(std::optional<double> width_factor,
                             std::optional<double> height_factor,
                             Alignment alignment = Alignment::center())
      : wf_(width_factor), hf_(height_factor), alignment_(alignment) {}
  void set_factors(std::optional<double> w, std::optional<double> h);

 protected:
  void perform_layout() override;
  Size compute_dry_layout(const BoxConstraints& c) override;

 private:
  BoxConstraints inner(const BoxConstraints& c) const;
  std::optional<double> wf_, hf_;
  Alignment alignment_;
};

}  // namespace velmora::ui
