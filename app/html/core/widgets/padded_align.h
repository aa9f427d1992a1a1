// Padding around an aligned child in one box: what a padding around an alignment does, for the
// many table cells whose content is padded (border, cellpadding) and vertically aligned.
#pragma once

#include <optional>

#include "ui/painting/alignment.h"
#include "ui/painting/edge_insets.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderPaddedAlign : public ui::RenderShiftedBox {
 public:
  RenderPaddedAlign(ui::EdgeInsets padding, ui::Alignment alignment,
                    std::optional<double> widthFactor, std::optional<double> heightFactor)
      : padding_(padding), alignment_(alignment) {
    setFactors(widthFactor, heightFactor);
  }
  void set(ui::EdgeInsets padding, ui::Alignment alignment, std::optional<double> widthFactor,
           std::optional<double> heightFactor);

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  // The aligned area's size within the padding, for its constraints and the child's size.
  ui::Size alignedSize(const ui::BoxConstraints& inner, std::optional<ui::Size> child) const;
  void setFactors(std::optional<double> widthFactor, std::optional<double> heightFactor);
  std::optional<double> widthFactor() const {
    return hasWidthFactor_ ? std::optional<double>(widthFactor_) : std::nullopt;
  }
  std::optional<double> heightFactor() const {
    return hasHeightFactor_ ? std::optional<double>(heightFactor_) : std::nullopt;
  }
  ui::EdgeInsets padding_;
  ui::Alignment alignment_;
  // An absent factor is kept as 1, what it multiplies by, and its flag is off. The flags sit
  // together after the factors rather than one in each optional's padding: a page has a box
  // per padded table cell.
  double widthFactor_ = 1, heightFactor_ = 1;
  bool hasWidthFactor_ = false, hasHeightFactor_ = false;
};

class PaddedAlign : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    ui::EdgeInsets padding;
    ui::Alignment alignment = ui::Alignment::center();
    std::optional<double> widthFactor, heightFactor;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit PaddedAlign(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        padding(a.padding),
        alignment(a.alignment),
        widthFactor(a.widthFactor),
        heightFactor(a.heightFactor) {}
  ui::EdgeInsets padding;
  ui::Alignment alignment;
  std::optional<double> widthFactor, heightFactor;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderPaddedAlign>(padding, alignment, widthFactor, heightFactor);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderPaddedAlign&>(r).set(padding, alignment, widthFactor, heightFactor);
  }
};

}  // namespace velmora::html
