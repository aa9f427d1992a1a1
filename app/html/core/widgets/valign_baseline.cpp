#include "html/core/widgets/valign_baseline.h"

#include <algorithm>

#include "ui/rendering/painting_context.h"
#include "ui/rendering/pipeline_owner.h"

namespace velmora::html {

using ui::BoxConstraints;
using ui::Offset;
using ui::Size;

void ValignBaselineRows::forget(RenderValignBaseline* box) {
  for (auto& [index, list] : rows)
    list.erase(std::remove(list.begin(), list.end(), box), list.end());
}

RenderValignBaseline::RenderValignBaseline(int index, std::shared_ptr<ValignBaselineRows> rows)
    : index_(index), rows_(rows ? std::move(rows) : std::make_shared<ValignBaselineRows>()) {}

RenderValignBaseline::~RenderValignBaseline() {
  rows_->forget(this);
}

void RenderValignBaseline::setIndex(int index) {
  if (index == index_) return;
  index_ = index;
  mark_needs_layout();
}

void RenderValignBaseline::setRows(std::shared_ptr<ValignBaselineRows> rows) {
  if (!rows) rows = std::make_shared<ValignBaselineRows>();
  if (rows == rows_) return;
  rows_->forget(this);
  rows_ = std::move(rows);
  mark_needs_layout();
}

BoxConstraints RenderValignBaseline::childConstraints(const BoxConstraints& c) const {
  return c.loosen().deflate(ui::EdgeInsets{0, paddingTop_, 0, 0});
}

void RenderValignBaseline::perform_layout() {
  const BoxConstraints& c = constraints();
  if (!child_) {
    set_size(c.constrain({0, paddingTop_}));
    return;
  }
  child_->layout(childConstraints(c), true);
  child_->parent_data_as<ui::BoxParentData>().offset = {0, paddingTop_};
  set_size(c.constrain({child_->size().width, child_->size().height + paddingTop_}));
}

Size RenderValignBaseline::compute_dry_layout(const BoxConstraints& c) {
  if (!child_) return c.constrain({0, paddingTop_});
  Size s = child_->get_dry_layout(childConstraints(c));
  return c.constrain({s.width, s.height + paddingTop_});
}

void RenderValignBaseline::growBy(double dy, double baseline) {
  paddingTop_ += dy;
  baseline_ = baseline;
  if (!owner()) return;
  // A layout during paint is not allowed: ask for one once this frame is on screen.
  owner()->add_post_frame_callback([alive = liveness(), this] {
    if (!alive.expired()) mark_needs_layout();
  });
}

void RenderValignBaseline::paint(ui::PaintingContext& context, Offset offset) {
  if (!child_) return;
  const Offset at = offset + Offset{0, paddingTop_};
  const double y =
      at.dy + child_->get_distance_to_actual_baseline(ui::TextBaseline::kAlphabetic).value_or(0);
  baseline_ = y;

  auto it = rows_->rows.find(index_);
  if (it == rows_->rows.end()) {
    rows_->rows[index_].push_back(this);
    context.paint_child(*child_, at);
    return;
  }
  auto& list = it->second;
  double lowest = y;
  bool any = false;
  for (auto* other : list) {
    if (other == this || !other->baseline_) continue;
    lowest = any ? std::max(lowest, *other->baseline_) : *other->baseline_;
    any = true;
  }
  // A map nobody clears (no container above) must not grow with every paint.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  if (!any) {
    context.paint_child(*child_, at);
    return;
  }

  if (y < lowest) {
    const double dy = lowest - y;
    if (dy <= size().height - child_->size().height) {
      context.paint_child(*child_, at + Offset{0, dy});
    } else {
      growBy(dy, lowest);
    }
    return;
  }
  if (y > lowest) {
    for (auto* other : list) {
      if (other == this || !other->baseline_ || *other->baseline_ == y) continue;
      other->growBy(y - *other->baseline_, y);
    }
  }
  context.paint_child(*child_, at);
}

namespace {

class ValignBaselineScope : public ui::InheritedWidget {
 public:
  ValignBaselineScope(std::shared_ptr<ValignBaselineRows> rows, ui::WidgetPtr child)
      : InheritedWidget({}, std::move(child)), rows(std::move(rows)) {}
  std::shared_ptr<ValignBaselineRows> rows;
  bool update_should_notify(const InheritedWidget& old) const override {
    return static_cast<const ValignBaselineScope&>(old).rows != rows;
  }
};

// Empties the row map before the table below it paints.
class RenderValignBaselineClearer : public ui::RenderProxyBox {
 public:
  explicit RenderValignBaselineClearer(std::shared_ptr<ValignBaselineRows> rows)
      : rows_(std::move(rows)) {}
  void setRows(std::shared_ptr<ValignBaselineRows> rows) {
    if (rows == rows_) return;
    rows_ = std::move(rows);
    mark_needs_paint();
  }
  void paint(ui::PaintingContext& context, Offset offset) override {
    rows_->rows.clear();
    RenderProxyBox::paint(context, offset);
  }

 private:
  std::shared_ptr<ValignBaselineRows> rows_;
};

class ValignBaselineClearer : public ui::SingleChildRenderObjectWidget {
 public:
  ValignBaselineClearer(std::shared_ptr<ValignBaselineRows> rows, ui::WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), rows(std::move(rows)) {}
  std::shared_ptr<ValignBaselineRows> rows;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext&) const override {
    return std::make_unique<RenderValignBaselineClearer>(rows);
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& r) const override {
    static_cast<RenderValignBaselineClearer&>(r).setRows(rows);
  }
};

class ValignBaselineContainerState : public ui::State<ValignBaselineContainer> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    return std::make_shared<ValignBaselineScope>(
        rows_, std::make_shared<ValignBaselineClearer>(rows_, widget().child));
  }

 private:
  std::shared_ptr<ValignBaselineRows> rows_ = std::make_shared<ValignBaselineRows>();
};

}  // namespace

std::unique_ptr<ui::StateBase> ValignBaselineContainer::create_state() const {
  return std::make_unique<ValignBaselineContainerState>();
}

std::unique_ptr<ui::RenderBox> ValignBaseline::create_render_object(
    ui::BuildContext& context) const {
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
