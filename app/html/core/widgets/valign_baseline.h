// Baseline alignment of table cells. Each baseline-aligned cell pads its content at the top;
// the container around the table settles those paddings while it lays the table out: after a
// layout of the table it finds, per row, the lowest baseline the cells would have without
// padding and pads every cell of the row down to it, then lays the table out once more. The
// result depends only on the content and constraints, so repeated layouts and paints give the
// same geometry.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderValignBaseline;

// The baseline-aligned cells below one container, by row index, and the box that settles them
// (none without a container).
struct ValignBaselineRows {
  std::map<int, std::vector<RenderValignBaseline*>> rows;
  ui::RenderBox* settler = nullptr;
  bool settling = false;
  void add(RenderValignBaseline* box, int index);
  void forget(RenderValignBaseline* box);
};

class RenderValignBaseline : public ui::RenderShiftedBox {
 public:
  RenderValignBaseline(int index, std::shared_ptr<ValignBaselineRows> rows);
  ~RenderValignBaseline() override;
  void setIndex(int index);
  void setRows(std::shared_ptr<ValignBaselineRows> rows);

  int index() const { return index_; }
  double paddingTop() const { return paddingTop_; }
  // Lays out again on the next layout when the padding changes.
  void setPaddingTop(double padding);
  // The child's first baseline below this box's top when unpadded (0 without one).
  double unpaddedBaseline();

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;
  double compute_min_intrinsic_width(double h) override;
  double compute_max_intrinsic_width(double h) override;
  double compute_min_intrinsic_height(double w) override;
  double compute_max_intrinsic_height(double w) override;

 private:
  ui::BoxConstraints childConstraints(const ui::BoxConstraints& c) const;
  int index_;
  std::shared_ptr<ValignBaselineRows> rows_;
  double paddingTop_ = 0;
};

// Shares one row map with the cells below it and settles their paddings in its layout.
class ValignBaselineContainer : public ui::StatefulWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit ValignBaselineContainer(Args a) : StatefulWidget(std::move(a.key)), child(a.child) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class ValignBaseline : public ui::SingleChildRenderObjectWidget {
 public:
  struct Args {
    int index = 0;  // the row
    ui::WidgetPtr child;
    ui::Key key;
  };
  explicit ValignBaseline(Args a)
      : SingleChildRenderObjectWidget(std::move(a.key), std::move(a.child)), index(a.index) {}
  int index;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& context) const override;
  void update_render_object(ui::BuildContext& context, ui::RenderBox& r) const override;
};

}  // namespace velmora::html
