// CSS width, height and their limits as layout constraints for one child. When both a width
// and a height are given, the other dimension is guessed from the child's aspect ratio so that
// an image keeps its shape when a limit cuts one side.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "html/core/data/css_sizing_value.h"
#include "ui/foundation/logger.h"
#include "ui/painting/edge_insets.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

struct CssSizingValues {
  std::optional<CssSizingValue> maxHeight, maxWidth, minHeight, minWidth;
  std::optional<CssSizingValue> preferredHeight, preferredWidth;
  // The axis of the last of width and height that was written.
  std::optional<ui::Axis> preferredAxis;
  // Room around the sized box, laid out as a padding around it would: a padded block (a list's
  // indent) then takes one box rather than two.
  ui::EdgeInsets padding;
  bool operator==(const CssSizingValues&) const = default;
};

// Values made by padding sizing views, kept for the next ones: the blocks of a page take a few
// paddings (the gaps between them) over and over.
class PaddedValues {
 public:
  std::shared_ptr<const CssSizingValues> share(const CssSizingValues& values);

 private:
  std::shared_ptr<const CssSizingValues> kept_[4];
  std::size_t next_ = 0;
};

// The values are shared with the view that made the box (a block's are one constant for all):
// a page has a sizing box per block.
class RenderCssSizing : public ui::SingleChildRenderBox {
 public:
  explicit RenderCssSizing(CssSizingValues values)
      : values_(std::make_shared<const CssSizingValues>(values)) {}
  explicit RenderCssSizing(std::shared_ptr<const CssSizingValues> values)
      : values_(std::move(values)) {}
  // Marks for layout when the limits or the preferred values changed.
  void setValues(const CssSizingValues& values);
  void setValues(std::shared_ptr<const CssSizingValues> values);
  const CssSizingValues& values() const { return *values_; }
  // Only guesses of a child's size log (at the fine level); a box without a logger logs nothing.
  void setLogger(ui::Logger logger) { logger_ = std::make_unique<ui::Logger>(std::move(logger)); }

  // The constraints the child gets under `incoming`.
  ui::BoxConstraints applyConstraints(const ui::BoxConstraints& incoming);

  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;
  std::optional<double> compute_distance_to_actual_baseline(ui::TextBaseline b) override;
  bool hit_test_children(ui::HitTestResult& result, ui::Offset position) override;

 private:
  std::optional<ui::Size> guessChildSize(double maxH, double maxW, double prefH, double prefW);
  // The box's size under `c` around a sized box of `sized`.
  ui::Size padded(const ui::BoxConstraints& c, ui::Size sized) const;
  std::shared_ptr<const CssSizingValues> values_;
  std::unique_ptr<ui::Logger> logger_;
};

// The sizes a flex box hands down to the CSS sizing of its descendants: a limit that the flex
// layout itself does not pass on (its children are measured with an unbounded main axis).
class CssSizingHint : public ui::InheritedWidget {
 public:
  struct Args {
    std::optional<double> height, width;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit CssSizingHint(Args a)
      : InheritedWidget(std::move(a.key), std::move(a.child)), height(a.height), width(a.width) {}
  std::optional<double> height, width;
  bool update_should_notify(const InheritedWidget& old) const override;
};

class CssSizing : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    CssSizingValues values;
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit CssSizing(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)),
        values_(std::make_shared<const CssSizingValues>(a.values)) {}
  const CssSizingValues& values() const { return *values_; }
  // The sizing of `w` (exactly a CssSizing or a block, without a key) with `insets` more room
  // around it, or null for any other view. Values equal to ones in `reuse` are shared.
  static ui::WidgetPtr padded(const ui::Widget& w, const ui::EdgeInsets& insets,
                              PaddedValues* reuse = nullptr);
  // With values shared with other views.
  CssSizing(std::shared_ptr<const CssSizingValues> values, ui::WidgetPtr child, ui::Key key)
      : SingleChildRenderObjectWidget(std::move(key), std::move(child)),
        values_(std::move(values)) {}
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;

 private:
  // The values, or a copy with the limits of a CssSizingHint above.
  std::shared_ptr<const CssSizingValues> withHint(ui::BuildContext& context) const;
  std::shared_ptr<const CssSizingValues> values_;
};

// A block: the full incoming width when that is finite, the child's own width otherwise.
class CssBlock : public CssSizing {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit CssBlock(Args a) : CssSizing(blockValues(), std::move(a.child), std::move(a.key)) {}

 private:
  // A width of 100%, shared by every block.
  static const std::shared_ptr<const CssSizingValues>& blockValues();
};

}  // namespace velmora::html
