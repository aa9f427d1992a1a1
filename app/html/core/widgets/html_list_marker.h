// The painted list markers (disc, circle, square and the disclosure triangles), sized like a
// one-digit decimal marker "1." in the item's text style.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ui/painting/paragraph.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {
class Canvas;
class Platform;
}  // namespace velmora::ui

namespace velmora::html {

enum class HtmlListMarkerType { kCircle, kDisc, kDisclosureClosed, kDisclosureOpen, kSquare };

// What a marker takes from the laid-out "1." of its style: its size, baselines and first line,
// with the style itself (its markers paint in its colour and size).
struct ListMarkerMetrics {
  ui::TextStyle style;
  double width = 0, height = 0;
  double alphabeticBaseline = 0, ideographicBaseline = 0;
  std::optional<ui::LineMetrics> firstLine;

  static ListMarkerMetrics measure(const ui::Platform& platform, const ui::TextStyle& style);
};

// The metrics of the few marker styles of a document, shared by its markers: a list's items
// would each lay out the same "1." again.
class ListMarkerMetricsCache {
 public:
  std::shared_ptr<const ListMarkerMetrics> of(const ui::Platform& platform,
                                              const ui::TextStyle& style);

 private:
  static constexpr std::size_t kMaxStyles = 16;
  struct Entry {
    const ui::Platform* platform;
    std::shared_ptr<const ListMarkerMetrics> metrics;  // with the style
  };
  std::vector<Entry> entries_;
};

// A painted marker: its size, baselines and shape. A marker box paints one, and so does a list
// item that paints its marker itself.
class PaintedListMarker {
 public:
  PaintedListMarker(const ui::Platform& platform, HtmlListMarkerType type,
                    const ui::TextStyle& style, std::shared_ptr<ListMarkerMetricsCache> cache);
  // Whether anything changed.
  bool setMarkerType(HtmlListMarkerType type);
  bool setTextStyle(const ui::TextStyle& style);
  // The size of "1." in the style.
  ui::Size textSize() const;
  double baseline(ui::TextBaseline b) const;
  void paint(ui::Canvas& canvas, ui::Offset offset, ui::Size size) const;

 private:
  static std::shared_ptr<const ListMarkerMetrics> metricsOf(
      const ui::Platform& platform, const ui::TextStyle& style,
      const std::shared_ptr<ListMarkerMetricsCache>& cache);
  const ListMarkerMetrics& metrics() const { return *metrics_; }

  const ui::Platform* platform_;
  HtmlListMarkerType type_;
  std::shared_ptr<ListMarkerMetricsCache> cache_;  // none: each marker measures for itself
  // The metrics of the current style, which they hold: the markers of a list share them rather
  // than each keeping a copy of the style.
  std::shared_ptr<const ListMarkerMetrics> metrics_;
};

class RenderListMarker : public ui::RenderBox {
 public:
  RenderListMarker(const ui::Platform& platform, HtmlListMarkerType type,
                   const ui::TextStyle& style,
                   std::shared_ptr<ListMarkerMetricsCache> cache = nullptr);
  void setMarkerType(HtmlListMarkerType type);
  void setTextStyle(const ui::TextStyle& style);

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;

 private:
  PaintedListMarker marker_;
};

class HtmlListMarker : public ui::LeafRenderObjectWidget {
 public:
  struct Args {
    HtmlListMarkerType markerType = HtmlListMarkerType::kDisc;
    ui::TextStyle textStyle;
    ui::Key key;
    std::shared_ptr<ListMarkerMetricsCache> metricsCache;
    // The style as one shared with other views (a list's markers have one); when set, it is
    // taken instead of textStyle.
    std::shared_ptr<const ui::TextStyle> sharedTextStyle;
  };
  explicit HtmlListMarker(Args a)
      : LeafRenderObjectWidget(std::move(a.key)),
        markerType(a.markerType),
        metricsCache(std::move(a.metricsCache)),
        textStyle_(a.sharedTextStyle
                       ? std::move(a.sharedTextStyle)
                       : std::make_shared<const ui::TextStyle>(std::move(a.textStyle))) {}
  HtmlListMarkerType markerType;
  std::shared_ptr<ListMarkerMetricsCache> metricsCache;
  const ui::TextStyle& textStyle() const { return *textStyle_; }
  const std::shared_ptr<const ui::TextStyle>& sharedTextStyle() const { return textStyle_; }
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;

 private:
  std::shared_ptr<const ui::TextStyle> textStyle_;
};

}  // namespace velmora::html
