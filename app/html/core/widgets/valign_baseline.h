// Baseline alignment of table cells: each baseline-aligned cell remembers where its first
// baseline was painted; a cell painted above the lowest baseline of its row moves down (within
// its own free space, or by growing its top padding and laying out again after the frame) and
// one painted below it makes the earlier cells of the row grow instead.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/rendering/render_proxy_box.h"
#include "ui/widgets/framework.h"

namespace velmora::html {

class RenderValignBaseline;

// The baseline-aligned cells painted so far in one paint of a table, by row index.
struct ValignBaselineRows {
  std::map<int, std::vector<RenderValignBaseline*>> rows;
  void forget(RenderValignBaseline* box);
};

class RenderValignBaseline : public ui::RenderShiftedBox {
 public:
  RenderValignBaseline(int index, std::shared_ptr<ValignBaselineRows> rows);
  ~RenderValignBaseline() override;
  void setIndex(int index);
  void setRows(std::shared_ptr<ValignBaselineRows> rows);

  double paddingTop() const { return paddingTop_; }
  std::optional<double> lastBaseline() const { return baseline_; }
  void paint(ui::PaintingContext& context, ui::Offset offset) override;

 protected:
  void perform_layout() override;
  ui::Size compute_dry_layout(const ui::BoxConstraints& c) override;

 private:
  ui::BoxConstraints childConstraints(const ui::BoxConstraints& c) const;
  void growBy(double dy, double baseline);
  int index_;
  std::shared_ptr<ValignBaselineRows> rows_;
  std::optional<double> baseline_;
  double paddingTop_ = 0;
};

// Shares one row map with the cells below it and empties it whenever the table paints.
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
