// The table layout object: column widths from the cells' preferred, natural and minimum widths
// fitted into the available width (the constraints' maximum), row heights from the laid-out
// cells, then every cell placed and the table's and cells' borders painted. Real and dry layouts
// run the same computation and differ only in how a cell is laid out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "html/core/data/css_sizing_value.h"
#include "ui/foundation/logger.h"
#include "ui/painting/alignment.h"
#include "ui/painting/border.h"
#include "ui/painting/edge_insets.h"
#include "ui/rendering/container_render_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

// How a cell places its content: padded, then aligned in what the padding leaves, as a
// PaddedAlign around the content would. The table does it itself, so that a padded cell (a page
// has thousands) costs no box, element and view of its own for it.
struct HtmlTableCellInset {
  ui::EdgeInsets padding;
  ui::Alignment alignment;
  std::optional<double> widthFactor, heightFactor;
  bool operator==(const HtmlTableCellInset&) const = default;
};

struct HtmlTableCellData : ui::BoxParentData {
  // Shared with the cell's view, which mostly shares it with the other cells of its table.
  std::shared_ptr<const ui::Border> border;
  // None: the content's box is the cell. Shared like the border.
  std::shared_ptr<const HtmlTableCellInset> inset;
  // With an inset, the cell's rectangle in the table after the last layout.
  ui::Rect rect;
  int columnSpan = 1;
  int columnStart = 0;
  int rowSpan = 1;
  int rowStart = 0;
  bool isCaption = false;

  std::optional<CssSizingValue> width() const;
  void setWidth(const std::optional<CssSizingValue>& width);

 private:
  // The width's parts beside the flags rather than an optional with padding of its own: a
  // page has this per table cell, and so it fits a smaller allocation.
  bool hasWidth_ = false;
  CssSizingValue::Kind widthKind_ = CssSizingValue::Kind::kAuto;
  double widthNumber_ = 0;
};

struct HtmlTableConfig {
  std::optional<ui::Border> border;
  bool borderCollapse = false;
  double borderSpacing = 0;
  ui::TextDirection textDirection = ui::TextDirection::kLtr;
};

class RenderHtmlTable : public ui::ContainerRenderBox<HtmlTableCellData> {
 public:
  explicit RenderHtmlTable(HtmlTableConfig config = {});
  void setConfig(const HtmlTableConfig& config);
  const HtmlTableConfig& config() const { return config_; }
  // "trsk.HtmlTable", kept by the logger alone.
  const std::string& loggerName() const { return logger_.name(); }
  void setLogSink(std::shared_ptr<ui::LogSink> sink, ui::LogLevel level);

  // The bordered rectangle of the last layout (below the captions).
  const ui::Rect& borderRect() const { return borderRect_; }
  // The rectangle of the cell whose content is `child`, in the table, after the last layout.
  static ui::Rect cellRect(const ui::RenderBox& child);

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

  struct Result {
    ui::Rect rect;
    ui::Size size;
  };

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  // The width below which the cells' minimum widths no longer fit.
  double compute_min_intrinsic_width(double height) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;
  // The last cell first, each content within its cell only.
  bool hit_test_children(ui::HitTestResult& result, ui::Offset position) override;

 private:
  // A real layout measures the cells with layouts (kept per constraints) and places them; a dry
  // one measures them with dry layouts and places nothing.
  Result compute(const ui::BoxConstraints& c, bool placeChildren);
  HtmlTableConfig config_;
  ui::Logger logger_;
  ui::Rect borderRect_;
};

class HtmlTable : public ui::MultiChildRenderObjectWidget {
 public:
  struct Args {
    HtmlTableConfig config;
    std::vector<ui::WidgetPtr> children;  // HtmlTableCell and HtmlTableCaption
    ui::Key key;
  };
  explicit HtmlTable(Args a)
      : MultiChildRenderObjectWidget(std::move(a.key), std::move(a.children)), config(a.config) {}
  HtmlTableConfig config;
  // The table's element holds each cell's content itself and describes the content's box from
  // the cell, so that a cell costs no element of its own.
  std::unique_ptr<ui::Element> create_element(ui::WidgetPtr self) const override;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;
};

// One cell of an HtmlTable: where it sits and what it asks for. A cell has no key: inside a
// table it has no element, and the table matches its cells' contents by their places.
class HtmlTableCell : public ui::ParentDataWidget {
 public:
  struct Args {
    std::optional<ui::Border> border;
    int columnSpan = 1;
    int columnStart = 0;
    int rowSpan = 1;
    int rowStart = 0;
    std::optional<CssSizingValue> width;
    ui::WidgetPtr child;
    // The border as one shared with other cells; when set, it is taken instead of border.
    std::shared_ptr<const ui::Border> sharedBorder;
    std::shared_ptr<const HtmlTableCellInset> inset;
  };
  explicit HtmlTableCell(Args a, bool isCaption = false)
      : ParentDataWidget({}, std::move(a.child)),
        border(a.sharedBorder ? std::move(a.sharedBorder)
               : a.border     ? std::make_shared<const ui::Border>(*a.border)
                              : nullptr),
        columnSpan(a.columnSpan),
        columnStart(a.columnStart),
        rowSpan(a.rowSpan),
        rowStart(a.rowStart),
        isCaption(isCaption),
        hasWidth_(a.width.has_value()),
        widthKind_(a.width ? a.width->kind() : CssSizingValue::Kind::kAuto),
        widthNumber_(a.width ? a.width->number() : 0),
        inset(std::move(a.inset)) {}
  std::shared_ptr<const ui::Border> border;
  int columnSpan, columnStart, rowSpan, rowStart;
  bool isCaption;

 private:
  // The width's parts beside the flag, as in the cell's layout data: a page has a view per
  // table cell, and so it fits a smaller allocation.
  bool hasWidth_;
  CssSizingValue::Kind widthKind_;
  double widthNumber_;

 public:
  std::shared_ptr<const HtmlTableCellInset> inset;
  std::optional<CssSizingValue> width() const;
  bool apply_parent_data(ui::RenderBox& child) const override;
  // The widget as a cell (or caption), or null.
  static const HtmlTableCell* of(const ui::Widget& w) {
    return w.family() == &kFamily ? static_cast<const HtmlTableCell*>(&w) : nullptr;
  }
  const void* family() const override { return &kFamily; }

 private:
  static const char kFamily;
};

// A caption: a cell over the whole width that sits above the table's border.
class HtmlTableCaption : public HtmlTableCell {
 public:
  explicit HtmlTableCaption(Args a) : HtmlTableCell(std::move(a), true) {}
};

}  // namespace velmora::html
