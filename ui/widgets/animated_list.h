// A vertical scrolling list whose rows come and go with an animation. Rows are inserted and
// removed through the list's state (found from a GlobalKey): an inserted row grows from nothing
// to its height, a removed one shrinks away while it shows what its removal builder gives, and
// is then dropped. Indices count the rows that are not leaving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/animation/animation_controller.h"
#include "ui/foundation/key.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_controller.h"

namespace velmora::ui {

class AnimatedListState;

class AnimatedList : public StatefulWidget {
 public:
  // Builds the row at `index`; `animation` runs from 0 to 1 while the row comes in.
  using ItemBuilder =
      std::function<WidgetPtr(BuildContext&, int index, const AnimationController& animation)>;
  // Builds a leaving row; `animation` runs from 1 to 0 while it goes.
  using RemovedItemBuilder =
      std::function<WidgetPtr(BuildContext&, const AnimationController& animation)>;

  struct Args {
    ItemBuilder item_builder;
    int initial_item_count = 0;  // shown at once, without animation
    ScrollController* controller = nullptr;
    Key key;
  };
  explicit AnimatedList(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;

  // The state of the list mounted with `key`, or null when none is.
  static AnimatedListState* of(const GlobalKey& key);

  static constexpr std::int64_t kDefaultDurationUs = 300'000;
};

class AnimatedListState : public State<AnimatedList> {
 public:
  // Out-of-range indices are clamped to the ends.
  void insert_item(int index, std::int64_t duration_us = AnimatedList::kDefaultDurationUs);
  // Does nothing for an index that names no row.
  void remove_item(int index, AnimatedList::RemovedItemBuilder builder,
                   std::int64_t duration_us = AnimatedList::kDefaultDurationUs);
  // The rows that are not leaving.
  int item_count() const;

  void init_state() override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

 private:
  struct Item {
    std::int64_t id = 0;
    // Shared with the row's builder, which may let go of it only after the row is gone.
    std::shared_ptr<AnimationController> animation;
    AnimatedList::RemovedItemBuilder removed;  // set while the row leaves
  };
  std::unique_ptr<Item> make_item(double value);
  // The position in items_ of the index-th row that is not leaving; items_.size() past the end.
  std::size_t slot_of(int index) const;

  std::vector<std::unique_ptr<Item>> items_;
  std::int64_t next_id_ = 1;
  // Expires with the state, for work queued after a frame.
  std::shared_ptr<int> liveness_ = std::make_shared<int>(0);
};

}  // namespace velmora::ui
