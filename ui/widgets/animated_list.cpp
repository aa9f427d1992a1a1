/*
 * Keeps the list's rows as Items, each with an id and its own AnimationController, and builds one
 * clipped, animated row per Item. insert_item places a new Item at value 0 and runs it forward.
 * remove_item gives an Item its removal builder and runs it back; once the controller reports
 * dismissed, a post-frame callback erases the Item by id. Until then a leaving Item stays in
 * items_, so slot_of and item_count skip it, and public indices count only staying rows.
 */
#include "ui/widgets/animated_list.h"

#include <algorithm>

#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/transitions.h"

namespace velmora::ui {

std::unique_ptr<StateBase> AnimatedList::create_state() const {
  return std::make_unique<AnimatedListState>();
}

// Null when the key has no element, when the element is not stateful, or when its state is of
// another type.
AnimatedListState* AnimatedList::of(const GlobalKey& key) {
  auto* element = dynamic_cast<StatefulElement*>(key.current_element());
  return element ? dynamic_cast<AnimatedListState*>(&element->state()) : nullptr;
}

void AnimatedListState::init_state() {
  // Value 1 means the initial rows show at full height without animating.
  for (int i = 0; i < widget().args.initial_item_count; ++i) items_.push_back(make_item(1));
}

void AnimatedListState::dispose() {
  items_.clear();
}

std::unique_ptr<AnimatedListState::Item> AnimatedListState::make_item(double value) {
  auto item = std::make_unique<Item>();
  // Ids only grow and are never reused, so a row's key follows its Item across inserts and
  // removals elsewhere.
  item->id = next_id_++;
  item->animation = std::make_shared<AnimationController>(
      *context().owner()->scheduler, AnimationController::Args{.value = value});
  return item;
}

// Example: for items_ [A, B leaving, C], slot_of(1) skips B and returns 2, and slot_of(2) returns
// 3, which is items_.size().
std::size_t AnimatedListState::slot_of(int index) const {
  int seen = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->removed) continue;
    if (seen == index) return i;
    ++seen;
  }
  return items_.size();
}

int AnimatedListState::item_count() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const auto& item) { return !item->removed; }));
}

void AnimatedListState::insert_item(int index, std::int64_t duration_us) {
  // Clamping to item_count lets an index at or past the end append. With two staying rows, index 5
  // becomes 2, slot_of gives items_.size(), and the Item goes last.
  index = std::clamp(index, 0, item_count());
  auto item = make_item(0);
  item->animation->set_duration_us(duration_us);
  item->animation->forward();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot_of(index)), std::move(item));
  set_state();
}

void AnimatedListState::remove_item(int index, AnimatedList::RemovedItemBuilder builder,
                                    std::int64_t duration_us) {
  if (index < 0 || index >= item_count()) return;
  Item* item = items_[slot_of(index)].get();
  // Without a builder, a leaving row shows an empty box while it shrinks.
  item->removed =
      builder ? std::move(builder) : [](BuildContext&, const AnimationController&) -> WidgetPtr {
    return SizedBox::shrink();
  };
  const std::int64_t id = item->id;
  item->animation->set_duration_us(duration_us);
  item->animation->add_status_listener([this, id](AnimationStatus status) {
    // Only the dismissed status acts; other status changes during the reverse run are ignored.
    if (status != AnimationStatus::kDismissed) return;
    // Dropped after the tick that ended it, so the controller outlives its own notification.
    context().owner()->scheduler->add_post_frame_callback(
        [this, id, alive = std::weak_ptr<int>(liveness_)] {
          // If the state is disposed before the frame ends, liveness_ has expired and the callback
          // leaves items_ alone.
          if (alive.expired()) return;
          // Erases by id, not by position, because rows may have been inserted or removed since
          // the removal began.
          std::erase_if(items_, [id](const auto& it) { return it->id == id; });
          set_state();
        });
  });
  item->animation->reverse();
  set_state();
}

WidgetPtr AnimatedListState::build(BuildContext&) {
  std::vector<WidgetPtr> rows;
  int index = 0;
  for (const auto& item : items_) {
    // This copy of the shared pointer keeps the controller alive for the row's builder even after
    // the Item is erased.
    std::shared_ptr<const AnimationController> animation = item->animation;
    // Leaving rows get index -1, and staying rows are numbered 0, 1, ... in list order.
    const int at = item->removed ? -1 : index++;
    AnimatedList::RemovedItemBuilder removed = item->removed;
    AnimatedList::ItemBuilder builder = widget().args.item_builder;
    rows.push_back(make<AnimatedBuilder>(
        {.animation = item->animation.get(),
         .builder = [animation, at, removed, builder](BuildContext& c) -> WidgetPtr {
           // A removal builder takes precedence; with neither builder set, the row is an empty
           // box.
           WidgetPtr row = removed   ? removed(c, *animation)
                           : builder ? builder(c, at, *animation)
                                     : SizedBox::shrink();
           // The row grows and shrinks from its top edge, clipped meanwhile.
           return make<ClipRect>({.child = make<Align>({.alignment = Alignment::top_left(),
                                                        .height_factor = animation->value(),
                                                        .child = row})});
         },
         .key = Key::value(item->id)}));
  }
  // All rows sit in one column inside a scroll view, so every row is built on each rebuild,
  // whether or not it is visible.
  return single_child_scroll_view(
      {.controller = widget().args.controller,
       .child = column({.children = std::move(rows),
                        .main_axis_size = MainAxisSize::kMin,
                        .cross_axis_alignment = CrossAxisAlignment::kStretch})});
}

}  // namespace velmora::ui
