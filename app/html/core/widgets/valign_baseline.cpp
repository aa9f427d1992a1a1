/*
 * Lines up the baselines of table cells in a row by padding each cell's top. Every cell is entered
 * in a row map shared below one container: it registers when created, moves when its index or map
 * changes and leaves when destroyed. The container's state builds a scope that hands the map to
 * the cells and a settler box that lays the table out, computes the paddings and lays it out
 * again. A cell relaid out outside that pass marks the settler dirty.
 */
#include "html/core/widgets/valign_baseline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/rendering/painting_context.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::Offset;
using ui::RenderBox;
using ui::Size;

// Duplicates are not checked, so each add must be matched by one forget before the index changes.
void ValignBaselineRows::add(RenderValignBaseline* box, int index) {
  rows[index].push_back(box);
}

void ValignBaselineRows::forget(RenderValignBaseline* box) {
  // The row is found by the box's current index, so forget must run before index_ changes; an
  // emptied row is removed.
  auto it = rows.find(box->index());
  if (it == rows.end()) return;
  std::erase(it->second, box);
  if (it->second.empty()) rows.erase(it);
}

RenderValignBaseline::RenderValignBaseline(int index, std::shared_ptr<ValignBaselineRows> rows)
    : index_(index), rows_(rows ? std::move(rows) : std::make_shared<ValignBaselineRows>()) {
  rows_->add(this, index_);
}

RenderValignBaseline::~RenderValignBaseline() {
  // Leaving the map keeps the settler from reaching a destroyed cell.
  rows_->forget(this);
}

void RenderValignBaseline::setIndex(int index) {
  if (index == index_) return;
  // Removed under the old index, since forget looks the row up by index().
  rows_->forget(this);
  index_ = index;
  rows_->add(this, index_);
  mark_needs_layout();
}

void RenderValignBaseline::setRows(std::shared_ptr<ValignBaselineRows> rows) {
  if (!rows) rows = std::make_shared<ValignBaselineRows>();
  if (rows == rows_) return;
  rows_->forget(this);
  rows_ = std::move(rows);
  rows_->add(this, index_);
  mark_needs_layout();
}

void RenderValignBaseline::setPaddingTop(double padding) {
  if (padding == paddingTop_) return;
  paddingTop_ = padding;
  mark_needs_layout();
}

double RenderValignBaseline::unpaddedBaseline() {
  if (!child_) return 0;
  return child_->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic).value_or(0);
}

// A 100-high maximum with padding 12 leaves the child at most 88.
BoxConstraints RenderValignBaseline::childConstraints(const BoxConstraints& c) const {
  return c.loosen().deflate(ui::EdgeInsets{0, paddingTop_, 0, 0});
}

void RenderValignBaseline::perform_layout() {
  // A relayout the container did not drive (content changed under a table that is its own
  // relayout boundary) may move this row's baselines: the container settles them again.
  if (rows_->settler && !rows_->settling) rows_->settler->mark_needs_layout();
  const BoxConstraints& c = constraints();
  if (!child_) {
    // An empty cell is still as tall as its padding.
    set_size(c.constrain({0, paddingTop_}));
    return;
  }
  child_->layout(childConstraints(c), true);
  // The child's baseline ends at the padding plus its unpadded baseline, the sum settle aligns.
  child_->parent_data_as<ui::BoxParentData>().offset = {0, paddingTop_};
  set_size(c.constrain({child_->size().width, child_->size().height + paddingTop_}));
}

Size RenderValignBaseline::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.constrain({0, paddingTop_});
  Size s = child_->get_dry_layout(childConstraints(c));
  return c.constrain({s.width, s.height + paddingTop_});
}

// The child gets the height left after the padding, floored at 0; the intrinsic heights add the
// padding back.
double RenderValignBaseline::compute_min_intrinsic_width(double h) {
  return child_ ? child_->get_min_intrinsic_width(std::max(0.0, h - paddingTop_)) : 0;
}
double RenderValignBaseline::compute_max_intrinsic_width(double h) {
  return child_ ? child_->get_max_intrinsic_width(std::max(0.0, h - paddingTop_)) : 0;
}
double RenderValignBaseline::compute_min_intrinsic_height(double w) {
  return (child_ ? child_->get_min_intrinsic_height(w) : 0) + paddingTop_;
}
double RenderValignBaseline::compute_max_intrinsic_height(double w) {
  return (child_ ? child_->get_max_intrinsic_height(w) : 0) + paddingTop_;
}

namespace {

// Dependents are rebuilt only when the map pointer changes, not its contents.
class ValignBaselineScope : public ui::InheritedWidget {
 public:
  ValignBaselineScope(std::shared_ptr<ValignBaselineRows> rows, ui::WidgetPtr child)
      : InheritedWidget({}, std::move(child)), rows(std::move(rows)) {}
  std::shared_ptr<ValignBaselineRows> rows;
  bool update_should_notify(const InheritedWidget& old) const override {
    return static_cast<const ValignBaselineScope&>(old).rows != rows;
  }
};

// Lays the table out, pads each baseline-aligned cell down to the lowest unpadded baseline of
// its row, and lays the table out again when a padding changed.
class RenderValignBaselineSettler : public ui::RenderProxyBox {
 public:
  explicit RenderValignBaselineSettler(std::shared_ptr<ValignBaselineRows> rows) {
    adopt(std::move(rows));
  }
  ~RenderValignBaselineSettler() override {
    // Cleared only while this box holds the slot, so a settler that took it over stays hooked.
    if (rows_->settler == this) rows_->settler = nullptr;
  }
  void setRows(std::shared_ptr<ValignBaselineRows> rows) {
    if (rows == rows_) return;
    if (rows_->settler == this) rows_->settler = nullptr;
    adopt(std::move(rows));
    mark_needs_layout();
  }

 protected:
  void perform_layout() override {
    if (!child_) {
      set_size(constraints().smallest());
      return;
    }
    // While set, cells relaid out in this pass do not mark the settler again; Reset clears it on
    // every exit, an exception included.
    rows_->settling = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{rows_->settling};
    // Cells whose unpadded baselines sit at 10 and 14 get paddings 4 and 0, the table is laid out
    // again, and the next settle finds no change. At most three layouts run.
    child_->layout(constraints(), true);
    // Paddings depend on unpadded baselines only, so one more layout settles them; the bound
    // keeps content whose baseline follows its own padding from looping.
    for (int round = 0; round < 2 && settle(); ++round) child_->layout(constraints(), true);
    set_size(constraints().constrain(child_->size()));
  }

 private:
  void adopt(std::shared_ptr<ValignBaselineRows> rows) {
    rows_ = std::move(rows);
    rows_->settler = this;
  }
  // Only cells currently inside this subtree are aligned; others in the map are skipped.
  bool below(const RenderBox& box) const {
    for (const RenderBox* b = box.parent(); b; b = b->parent()) {
      if (b == this) return true;
    }
    return false;
  }
  // True when a padding changed.
  bool settle() {
    bool changed = false;
    std::vector<std::pair<RenderValignBaseline*, double>> row;
    for (auto& [index, boxes] : rows_->rows) {
      row.clear();
      // A row with no measurable cell leaves row empty and changes nothing.
      double lowest = -std::numeric_limits<double>::infinity();
      for (auto* box : boxes) {
        // Unsized or dirty cells would give a stale position and baseline.
        if (!box->has_size() || box->needs_layout() || !below(*box)) continue;
        // The cell's top relative to this box plus the unpadded baseline, so its own padding does
        // not feed back into the target.
        const double y = box->local_to_global({0, 0}, this).dy + box->unpaddedBaseline();
        row.emplace_back(box, y);
        lowest = std::max(lowest, y);
      }
      for (auto& [box, y] : row) {
        const double padding = lowest - y;
        // Differences within 1e-9 count as equal, so rounding noise adds no layout round.
        if (std::abs(padding - box->paddingTop()) <= 1e-9) continue;
        // This marks the cell dirty for the next layout of the table.
        box->setPaddingTop(padding);
        changed = true;
      }
    }
    return changed;
  }

  std::shared_ptr<ValignBaselineRows> rows_;
};

class ValignBaselineSettler : public ui::SingleChildRenderObjectWidget {
 public:
  ValignBaselineSettler(std::shared_ptr<ValignBaselineRows> rows, ui::WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), rows(std::move(rows)) {}
  std::shared_ptr<ValignBaselineRows> rows;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderValignBaselineSettler>(rows);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderValignBaselineSettler&>(r).setRows(rows);
  }
};

class ValignBaselineContainerState : public ui::State<ValignBaselineContainer> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    return std::make_shared<ValignBaselineScope>(
        rows_, std::make_shared<ValignBaselineSettler>(rows_, widget().child));
  }

 private:
  // The state holds one map, so rebuilds pass the same pointer and cells keep it.
  std::shared_ptr<ValignBaselineRows> rows_ = std::make_shared<ValignBaselineRows>();
};

}  // namespace

std::unique_ptr<ui::StateBase> ValignBaselineContainer::create_state() const {
  return std::make_unique<ValignBaselineContainerState>();
}

std::unique_ptr<ui::RenderBox> ValignBaseline::create_render_object(
    ui::BuildContext& context) const {
  // Outside a container the cell gets a private map that no settler reads.
  const auto* scope = context.depend_on_inherited<ValignBaselineScope>();
  return std::make_unique<RenderValignBaseline>(index, scope ? scope->rows : nullptr);
}

void ValignBaseline::update_render_object(ui::BuildContext& context, ui::RenderBox& r) const {
  auto& box = static_cast<RenderValignBaseline&>(r);
  box.setIndex(index);
  const auto* scope = context.depend_on_inherited<ValignBaselineScope>();
  // Outside a container a cell keeps the map it has.
  if (scope) box.setRows(scope->rows);
}

}  // namespace velmora::html
