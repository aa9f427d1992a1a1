// The painted list markers (disc, circle, square and the disclosure triangles), sized like a
// one-digit decimal marker "1." in the item's text style.
#pragma once

#include <optional>

#include "ui/painting/paragraph.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {
class Platform;
}

namespace velmora::html {

enum class HtmlListMarkerType { kCircle, kDisc, kDisclosureClosed, kDisclosureOpen, kSquare };

class RenderListMarker : public ui::RenderBox {
 public:
  RenderListMarker(const ui::Platform& platform, HtmlListMarkerType type, ui::TextStyle style);
  void setMarkerType(HtmlListMarkerType type);
  void setTextStyle(const ui::TextStyle& style);

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;

 private:
  // The laid-out "1." of the current style, made on first use.
  const ui::Paragraph& text();
  ui::Size textSize();

  const ui::Platform& platform_;
  HtmlListMarkerType type_;
  ui::TextStyle style_;
  std::optional<ui::Paragraph> text_;
  std::vector<ui::LineMetrics> metrics_;
};

class HtmlListMarker : public ui::LeafRenderObjectWidget {
 public:
  struct Args {
    HtmlListMarkerType markerType = HtmlListMarkerType::kDisc;
    ui::TextStyle textStyle;
    ui::Key key;
  };
  explicit HtmlListMarker(Args a)
      : LeafRenderObjectWidget(std::move(a.key)),
        markerType(a.markerType),
        textStyle(std::move(a.textStyle)) {}
  HtmlListMarkerType markerType;
  ui::TextStyle textStyle;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;
};

}  // namespace velmora::html
