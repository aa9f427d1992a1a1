/*
 * Shows the pages of a TabController. The state listens to the controller's index and position,
 * rebuilds on each change, and stacks at most two pages, each shifted sideways by a fraction of
 * the view. A drag writes the position directly, in pages, and the end of the drag picks a whole
 * page for animate_to. TabBarView wraps a fixed list of children as a PageView.
 */
#include "ui/controls/page_view.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/transitions.h"

namespace velmora::ui {

namespace {

// A fling faster than this (logical pixels per second) goes on to the next page.
constexpr double kFlingVelocity = 400;

// Hands `fraction` to a RenderFractionalTranslation when created and again on every rebuild, so a
// page's shift follows each step of a slide.
class FractionalShift : public SingleChildRenderObjectWidget {
 public:
  FractionalShift(Offset f, WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), fraction(f) {}
  Offset fraction;
  std::unique_ptr<RenderBox> create_render_object(BuildContext&) const override {
    return std::make_unique<RenderFractionalTranslation>(fraction);
  }
  void update_render_object(BuildContext&, RenderBox& r) const override {
    static_cast<RenderFractionalTranslation&>(r).set_fraction(fraction);
  }
};

class PageViewState : public State<PageView> {
 public:
  void init_state() override { listen(); }
  // Listeners on a replaced controller are removed with the ids from the earlier listen();
  // otherwise that controller would keep calling set_state here.
  void did_update_widget(const Widget& old) override {
    auto* before = static_cast<const PageView&>(old).args.controller;
    if (before != widget().args.controller) {
      unlisten(before);
      listen();
    }
  }
  void dispose() override { unlisten(widget().args.controller); }

  WidgetPtr build(BuildContext& context) override {
    TabController* controller = widget().args.controller;
    if (!controller) return SizedBox::shrink();
    // The controller's length is at least 1, so count is too, and the clamps below always have a
    // valid range.
    const int count =
        widget().args.item_count > 0 ? widget().args.item_count : controller->length();
    const double position = std::clamp(controller->position().value(), 0.0, double(count - 1));
    const int index = std::clamp(controller->index(), 0, count - 1);

    // The pages on screen and how far the slide from `from` to `to` has gone.
    int from = index, to = index;
    double progress = 0;
    const int previous = controller->previous_index();
    // During a controller slide without a drag, the pages are the previous and the new index,
    // however far apart. Previous 0, index 3 and position 1.5 give from 0, to 3 and progress 0.5,
    // so pages 1 and 2 are never built. Otherwise position 1.25 shows pages 1 and 2 at progress
    // 0.25.
    if (!dragging_ && controller->index_is_changing() && previous != index &&
        position >= std::min(previous, index) && position <= std::max(previous, index)) {
      from = std::clamp(previous, 0, count - 1);
      to = index;
      progress = (position - from) / double(to - from);
    } else if (position != std::floor(position)) {
      from = int(std::floor(position));
      to = from + 1;
      progress = position - from;
    } else {
      from = to = int(position);
    }

    std::vector<WidgetPtr> pages;
    // Sliding back from 3 to 0 at position 2.25 gives progress 0.25 and direction -1: page 3
    // shifts a quarter to the right and page 0 sits three quarters to the left.
    const double direction = to >= from ? 1 : -1;
    auto page = [&](int i, double shift) {
      auto builder = widget().args.item_builder;
      WidgetPtr body = make<Builder>(
          {[builder, i](BuildContext& c) { return builder ? builder(c, i) : SizedBox::shrink(); }});
      // With the index as key, a page is matched by its index across rebuilds, not by its slot in
      // the list.
      pages.push_back(
          make<Positioned>({.left = 0,
                            .top = 0,
                            .right = 0,
                            .bottom = 0,
                            .child = std::make_shared<FractionalShift>(Offset{shift, 0}, body),
                            .key = Key::value(std::int64_t(i))}));
    };
    page(from, -progress * direction);
    if (to != from) page(to, (1 - progress) * direction);

    WidgetPtr view = make<Stack>({.children = std::move(pages), .fit = StackFit::kExpand});
    if (!widget().args.swipe) return view;
    const ScrollBehavior behavior = ScrollConfiguration::of(context);
    // A cancelled drag ends like one with no speed, so the pages settle on the nearest page.
    return make<GestureDetector>(
        {.child = view,
         .on_horizontal_drag_start = [this](const DragStartDetails&) { drag_start(); },
         .on_horizontal_drag_update =
             [this](const DragUpdateDetails& d) { drag_update(d.primary_delta); },
         .on_horizontal_drag_end = [this](const DragEndDetails& d) { drag_end(d.velocity.dx); },
         .on_drag_cancel = [this] { drag_end(0); },
         .drag_devices = behavior.drag_devices,
         .behavior = RenderPointerListener::Behavior::kOpaque});
  }

 private:
  void listen() {
    TabController* c = widget().args.controller;
    if (!c) return;
    // Each set_state rebuilds with the controller's current index and position.
    index_listener_ = c->add_listener([this] { set_state(); });
    position_listener_ = c->position().add_listener([this] { set_state(); });
  }
  void unlisten(TabController* c) {
    if (!c) return;
    c->remove_listener(index_listener_);
    c->position().remove_listener(position_listener_);
  }
  double width() const {
    RenderBox* box = context().find_render_object();
    // Before layout the width is 1, so drag_update never divides by zero.
    return box && box->has_size() && box->size().width > 0 ? box->size().width : 1;
  }
  void drag_start() {
    dragging_ = true;
    widget().args.controller->position().stop();
  }
  void drag_update(double delta) {
    AnimationController& p = widget().args.controller->position();
    // A pointer delta of -100 on a view 400 wide adds 0.25, moving towards the next page.
    p.set_value(p.value() - delta / width());
  }
  void drag_end(double velocity) {
    if (!dragging_) return;
    dragging_ = false;
    TabController* c = widget().args.controller;
    const double position = c->position().value();
    // Position 1.3 settles on page 1 when slow and on page 2 after a leftward fling (velocity
    // -500). The clamp keeps the target on a page beside the position, so a fling from a page at
    // rest, such as 2.0, stays at 2.
    int target = int(std::lround(position));
    if (velocity <= -kFlingVelocity) target = int(std::floor(position)) + 1;
    if (velocity >= kFlingVelocity) target = int(std::ceil(position)) - 1;
    target = std::clamp(target, int(std::floor(position)), int(std::ceil(position)));
    c->animate_to(target);
    set_state();
  }

  // Ids from add_listener, which unlisten needs to remove these listeners.
  Listenable::ListenerId index_listener_ = 0, position_listener_ = 0;
  bool dragging_ = false;
};

}  // namespace

std::unique_ptr<StateBase> PageView::create_state() const {
  return std::make_unique<PageViewState>();
}

WidgetPtr TabBarView::build(BuildContext&) const {
  auto children = args.children;
  return make<PageView>(
      {.controller = args.controller,
       .item_count = int(children.size()),
       .item_builder = [children](BuildContext&, int i) { return children[std::size_t(i)]; },
       .swipe = args.swipe});
}

}  // namespace velmora::ui
