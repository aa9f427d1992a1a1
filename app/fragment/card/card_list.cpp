#include "fragment/card/card_list.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ext/drag_item.h"
#include "ui/animation/animation_controller.h"
#include "ui/painting/box_decoration.h"
#include "ui/rendering/render_proxy_box.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

constexpr double kDragImageWidth = 320;
constexpr double kDragImageHeight = 334;
constexpr double kDragImageScale = 0.6;
constexpr double kDragImageOpacity = 0.8;
constexpr std::int64_t kDragImageDelayUs = 1'000;
constexpr std::int64_t kDragImageShrinkUs = 100'000;
constexpr std::int64_t kLiftUs = 200'000;
constexpr int kLiftShadowAlpha = 120;
constexpr double kLiftBlur = 8;

// The image under the pointer while cards are dragged onto a tag: a full-size tile that shrinks
// and fades a little right after it appears.
class DraggingCard : public ui::StatefulWidget {
 public:
  explicit DraggingCard(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class DraggingCardState : public ui::State<DraggingCard> {
 public:
  void init_state() override {
    ui::FrameScheduler* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
    if (!scheduler) return;
    shrink_ = std::make_unique<ui::AnimationController>(
        *scheduler, ui::AnimationController::Args{.duration_us = kDragImageShrinkUs});
    shrink_->add_listener([this] {
      if (mounted()) set_state();
    });
    scheduler_ = scheduler;
    timer_ = scheduler->start_timer(kDragImageDelayUs, false, [this] {
      timer_ = 0;
      shrink_->forward();
    });
  }
  void dispose() override {
    if (timer_ && scheduler_) scheduler_->cancel_timer(timer_);
    shrink_.reset();
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const double t = shrink_ ? shrink_->value() : 0;
    const double scale = 1 + (kDragImageScale - 1) * t;
    const double opacity = 1 + (kDragImageOpacity - 1) * t;
    return ui::make<ui::Opacity>(
        {opacity,
         ui::make<ui::Transform>({.transform = ui::Matrix::scaling(scale, scale),
                                  .alignment = ui::Alignment{-1, -1},
                                  .child = ui::make<ui::SizedBox>(
                                      {kDragImageWidth, kDragImageHeight, widget().child})})});
  }

 private:
  std::unique_ptr<ui::AnimationController> shrink_;
  ui::FrameScheduler* scheduler_ = nullptr;
  ui::FrameScheduler::TimerId timer_ = 0;
};

std::unique_ptr<ui::StateBase> DraggingCard::create_state() const {
  return std::make_unique<DraggingCardState>();
}

// The card being moved to another place in the list: it rises off the strip, its shadow
// growing over 200 ms.
class LiftedCard : public ui::StatefulWidget {
 public:
  LiftedCard(ui::Color shadow, ui::WidgetPtr child) : shadow(shadow), child(std::move(child)) {}
  ui::Color shadow;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class LiftedCardState : public ui::State<LiftedCard> {
 public:
  void init_state() override {
    ui::FrameScheduler* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
    if (!scheduler) return;
    rise_ = std::make_unique<ui::AnimationController>(
        *scheduler, ui::AnimationController::Args{.duration_us = kLiftUs});
    rise_->add_listener([this] {
      if (mounted()) set_state();
    });
    rise_->forward();
  }
  void dispose() override { rise_.reset(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    const double t = rise_ ? rise_->value() : 1;
    return ui::make<ui::DecoratedBox>(
        {.decoration = {.box_shadow = {{.color = widget().shadow,
                                        .offset = {0, 3 * t},
                                        .blur_radius = kLiftBlur * t}}},
         .child = widget().child});
  }

 private:
  std::unique_ptr<ui::AnimationController> rise_;
};

std::unique_ptr<ui::StateBase> LiftedCard::create_state() const {
  return std::make_unique<LiftedCardState>();
}

class LazyTileState;

// The strip's side of its lazily built tiles: which places are near enough to build.
class TileSlots {
 public:
  virtual bool near(int index) const = 0;
  virtual void enter(int index, LazyTileState& slot) = 0;
  virtual void leave(int index, LazyTileState& slot) = 0;

 protected:
  ~TileSlots() = default;
};

// One tile of the strip, built only once the strip scrolls near it. Until then an empty box of
// the tile's size stands in its place, so the row keeps its length and every tile its place.
class LazyTile : public ui::StatefulWidget {
 public:
  LazyTile(TileSlots& slots, int index, ui::WidgetPtr child)
      : slots(&slots), index(index), child(std::move(child)) {}
  TileSlots* slots;
  int index;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

class LazyTileState : public ui::State<LazyTile> {
 public:
  void init_state() override {
    built_ = widget().slots->near(widget().index);
    widget().slots->enter(widget().index, *this);
  }
  void did_update_widget(const ui::Widget& old) override {
    const int was = static_cast<const LazyTile&>(old).index;
    if (was != widget().index) {
      widget().slots->leave(was, *this);
      widget().slots->enter(widget().index, *this);
    }
    built_ = built_ || widget().slots->near(widget().index);
  }
  void dispose() override { widget().slots->leave(widget().index, *this); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    if (built_) return widget().child;
    if (!placeholder_) placeholder_ = ui::make<ui::SizedBox>({});
    return placeholder_;
  }
  bool built() const { return built_; }
  void reveal() {
    if (!built_) set_state([&] { built_ = true; });
  }

 private:
  bool built_ = false;
  ui::WidgetPtr placeholder_;
};

std::unique_ptr<ui::StateBase> LazyTile::create_state() const {
  return std::make_unique<LazyTileState>();
}

// Tells the strip after each of its layouts, which is when its size or the tiles' may change.
class RenderStripMetrics : public ui::RenderProxyBox {
 public:
  std::function<void()> on_layout;

 protected:
  void perform_layout() override {
    RenderProxyBox::perform_layout();
    if (on_layout) on_layout();
  }
};

class StripMetrics : public ui::SingleChildRenderObjectWidget {
 public:
  StripMetrics(std::function<void()> onLayout, ui::WidgetPtr child)
      : SingleChildRenderObjectWidget({}, std::move(child)), onLayout(std::move(onLayout)) {}
  std::function<void()> onLayout;
  std::unique_ptr<ui::RenderBox> create_render_object(ui::BuildContext& c) const override {
    auto r = std::make_unique<RenderStripMetrics>();
    update_render_object(c, *r);
    return r;
  }
  void update_render_object(ui::BuildContext&, ui::RenderBox& box) const override {
    static_cast<RenderStripMetrics&>(box).on_layout = onLayout;
  }
};

class CardListStripState : public ui::State<CardList>, public TileSlots {
 public:
  void init_state() override { listen(widget().args.controller); }
  void dispose() override {
    *alive_ = false;
    unlisten();
  }

  bool near(int index) const override {
    ui::ScrollController* c = widget().args.controller;
    // Until a laid-out strip tells how wide a tile is, every tile is built.
    if (extent_ <= 0 || !c || !c->has_clients()) return true;
    const double start = index == 0 ? 0 : CardList::kLeadingGap + index * extent_;
    const double end = CardList::kLeadingGap + (index + 1) * extent_;
    return end >= c->offset() - CardList::kBuildAheadExtent &&
           start <= c->offset() + c->viewport_dimension() + CardList::kBuildAheadExtent;
  }
  void enter(int index, LazyTileState& slot) override {
    if (index < 0) return;
    if (slots_.size() <= static_cast<size_t>(index)) slots_.resize(static_cast<size_t>(index) + 1);
    slots_[static_cast<size_t>(index)] = &slot;
  }
  void leave(int index, LazyTileState& slot) override {
    // Another tile may have taken the place already while the tiles moved.
    if (index >= 0 && static_cast<size_t>(index) < slots_.size() &&
        slots_[static_cast<size_t>(index)] == &slot)
      slots_[static_cast<size_t>(index)] = nullptr;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    followMaps();
    const int count = a.page ? static_cast<int>(a.page->items().size()) : 0;
    const ui::Color shadow = ui::Theme::of(context).shadow_color.with_alpha(kLiftShadowAlpha);
    auto list = ui::make<ui::ReorderableList>({
        .axis = ui::Axis::kHorizontal,
        .item_count = count,
        .item_builder = [this](ui::BuildContext&, int index) { return item(index); },
        .on_reorder =
            a.untagged ? std::function<void(int, int)>() : [this](int from, int to) {
              if (widget().args.onReorder) widget().args.onReorder(from, to);
            },
        // The lifted copy is built afresh without its reorder handle: it is shown in the
        // overlay, where no list is above it for a handle to find.
        .proxy_decorator =
            [this, shadow](ui::WidgetPtr, int index) {
              return std::make_shared<LiftedCard>(shadow, item(index, /*lifted=*/true));
            },
        .default_handles = false,
    });
    auto strip = ui::make<ui::Focus>({
        .child = list,
        .focus_node = &focus_,
        .on_focus_change = [this](bool has) { onFocusChange(has); },
    });
    return std::make_shared<StripMetrics>(
        [this] { measureLater(); }, ui::single_child_scroll_view({.axis = ui::Axis::kHorizontal,
                                                                  .controller = a.controller,
                                                                  .child = strip,
                                                                  .shrink_wrap = true}));
  }

 private:
  void listen(ui::ScrollController* c) {
    controller_ = c;
    if (c) listener_ = c->add_listener([this] { revealNear(); });
  }
  void unlisten() {
    if (controller_ && listener_) controller_->remove_listener(listener_);
    controller_ = nullptr;
    listener_ = 0;
  }

  // After the frame that laid the strip out, the controller holds the strip's new extent.
  void measureLater() {
    if (measuring_) return;
    ui::FrameScheduler* scheduler = context().owner() ? context().owner()->scheduler : nullptr;
    if (!scheduler) return;
    measuring_ = true;
    std::weak_ptr<bool> alive = alive_;
    scheduler->add_post_frame_callback([this, alive] {
      if (alive.expired() || !*alive.lock()) return;
      measuring_ = false;
      measure();
    });
  }
  void measure() {
    ui::ScrollController* c = widget().args.controller;
    const size_t count = widget().args.page ? widget().args.page->items().size() : 0;
    if (!c || !c->has_clients() || count == 0) return;
    // Every tile has the same width and gap; the first one's leading gap comes on top. A strip
    // that does not fill its viewport tells nothing, and all of its tiles show.
    extent_ = c->max_scroll_extent() <= 0
                  ? 0
                  : (c->max_scroll_extent() + c->viewport_dimension() - CardList::kLeadingGap) /
                        static_cast<double>(count);
    revealNear();
  }
  // Builds the tiles that the strip's scrolling brought near the viewport.
  void revealNear() {
    ui::ScrollController* c = widget().args.controller;
    if (slots_.empty()) return;
    if (extent_ <= 0 || !c || !c->has_clients()) {
      for (LazyTileState* slot : slots_)
        if (slot && !slot->built()) slot->reveal();
      return;
    }
    const double from = c->offset() - CardList::kBuildAheadExtent - CardList::kLeadingGap;
    const double to = c->offset() + c->viewport_dimension() + CardList::kBuildAheadExtent;
    const auto last = static_cast<int64_t>(slots_.size()) - 1;
    const int64_t first =
        std::clamp<int64_t>(static_cast<int64_t>(std::floor(from / extent_)), 0, last);
    const int64_t end = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(to / extent_)), 0, last);
    for (int64_t i = first; i <= end; ++i) {
      LazyTileState* slot = slots_[static_cast<size_t>(i)];
      if (slot && !slot->built() && near(static_cast<int>(i))) slot->reveal();
    }
  }

  void did_update_widget(const ui::Widget& old) override {
    const auto& was = static_cast<const CardList&>(old).args;
    const auto& now = widget().args;
    if (was.controller != now.controller) {
      unlisten();
      listen(now.controller);
    }
    // A strip that grew may fill its viewport only now.
    if (was.page != now.page) measureLater();
    // What every tile is built from besides its own card, app and tag. The tile builder counts
    // as one for the strip's life.
    if (was.selection != now.selection || was.keyword != now.keyword ||
        was.cardDataPath != now.cardDataPath || was.renamingId != now.renamingId ||
        was.untagged != now.untagged ||
        // A selected tile drags every selected card of the page.
        (now.selection && was.page != now.page)) {
      tiles_.clear();
    }
    const size_t count = now.page ? now.page->items().size() : 0;
    if (tiles_.size() > count) tiles_.resize(count);
  }

  ui::WidgetPtr item(int index, bool lifted = false) {
    const auto& a = widget().args;
    const auto at = static_cast<size_t>(index);
    const CardModel& card = a.page->items()[at];
    // A tile whose card, app, tag and place are as before is the same widget: a page load then
    // builds only its new tiles instead of every loaded one again. While the apps and tags are
    // the very maps the tile was last given, its card alone tells.
    BuiltTile* cached = nullptr;
    if (!lifted) {
      if (tiles_.size() <= at) tiles_.resize(at + 1);
      cached = &tiles_[at];
      if (!cached->widget || !(cached->card == card)) cached = nullptr;
    }
    if (cached && unchanged(*cached, card)) {
      cached->apps = a.apps;
      cached->cardTags = a.cardTags;
      return cached->widget;
    }
    CardTileArgs t{.card = card};
    if (card.appId()) {
      if (auto it = a.apps->find(*card.appId()); it != a.apps->end()) t.app = &it->second;
    }
    if (auto it = a.cardTags->find(card.id()); it != a.cardTags->end()) t.tag = &it->second;
    if (cached && cached->same(t.app, t.tag)) {
      cached->apps = a.apps;
      cached->cardTags = a.cardTags;
      return cached->widget;
    }
    t.keyword = a.keyword;
    t.cardDataPath = a.cardDataPath;
    t.index = index;
    t.onAction = a.onAction;
    t.onContextMenu = [this](const CardModel& c, ui::Offset p) {
      if (widget().args.onContextMenu) widget().args.onContextMenu(c, p);
    };
    t.onHotkey = [this, card](const std::vector<InputKey>& keys) {
      if (widget().args.onHotkey) widget().args.onHotkey(card, keys);
    };
    if (a.onSelect) {
      t.onSelect = [this, card](std::optional<bool> v) {
        if (widget().args.onSelect) widget().args.onSelect(card, v.value_or(false));
      };
    }
    t.onRequestFocus = [this](ui::FocusNode& node) { requestFocus(node); };
    t.selected = selectedFlag(card.id());
    t.renaming = a.renamingId == card.id();
    if (t.renaming) {
      t.onRename = [this, card](const std::optional<std::string>& text) {
        if (!widget().args.onRename) return;
        if (text) {
          widget().args.onRename(std::make_pair(card, text));
        } else {
          widget().args.onRename(std::nullopt);
        }
      };
    }
    if (!a.untagged && !lifted) t.reorderKey = ui::Key::value(card.id());

    ui::WidgetPtr tile = a.tile ? a.tile(t) : ui::SizedBox::shrink();
    if (!lifted) tile = std::make_shared<LazyTile>(*this, index, tile);
    if (dragging_) {
      if (*dragging_ == card.id()) {
        tile = ui::make<ui::Opacity>({0.5, tile});
      } else if (t.selected.value_or(false)) {
        tile = ui::make<ui::Opacity>({0.6, tile});
      }
    }
    if (canDrag(card.id()) && !lifted) tile = dragSource(t, tile);
    tile = ui::make<ui::AspectRatio>({CardList::kAspectRatio, tile});
    ui::WidgetPtr built =
        ui::make<ui::Padding>({ui::EdgeInsets::only(index == 0 ? CardList::kLeadingGap : 0, 0,
                                                    CardList::kGapAfter, CardList::kGapBelow),
                               tile, ui::Key::value(card.id())});
    if (!lifted) {
      tiles_[at] = BuiltTile{card,
                             t.app ? std::optional<AppModel>(*t.app) : std::nullopt,
                             t.tag ? std::optional<TagModel>(*t.tag) : std::nullopt,
                             a.apps,
                             a.cardTags,
                             built};
    }
    return built;
  }

  // The keys whose values differ between two maps: a merge of their sorted keys.
  template <typename Map>
  static std::vector<std::string> changedKeys(const Map* was, const Map& now) {
    std::vector<std::string> keys;
    if (!was) {
      for (const auto& [key, value] : now) keys.push_back(key);
      return keys;
    }
    auto a = was->begin(), b = now.begin();
    while (a != was->end() || b != now.end()) {
      if (b == now.end() || (a != was->end() && a->first < b->first)) {
        keys.push_back((a++)->first);
      } else if (a == was->end() || b->first < a->first) {
        keys.push_back((b++)->first);
      } else {
        if (!(a->second == b->second)) keys.push_back(a->first);
        ++a;
        ++b;
      }
    }
    return keys;  // sorted
  }
  static bool listed(const std::vector<std::string>& sorted, const std::string& key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
  }

  // Follows the apps and tags the strip is built with, so that a tile given the maps before the
  // last change needs no lookup of its own when its card's entries were not among the changed.
  void followMaps() {
    const auto& a = widget().args;
    if (a.apps != apps_.now) {
      apps_.changed = changedKeys(apps_.now.get(), *a.apps);
      apps_.before = std::exchange(apps_.now, a.apps);
    }
    if (a.cardTags != tags_.now) {
      tags_.changed = changedKeys(tags_.now.get(), *a.cardTags);
      tags_.before = std::exchange(tags_.now, a.cardTags);
    }
  }

  // A built tile at its place in the strip, with what it was built from.
  struct BuiltTile {
    std::optional<CardModel> card;
    std::optional<AppModel> app;
    std::optional<TagModel> tag;
    // The maps it was last found unchanged in.
    std::shared_ptr<const std::map<std::string, AppModel>> apps;
    std::shared_ptr<const std::map<std::string, TagModel>> cardTags;
    ui::WidgetPtr widget;
    bool same(const AppModel* a, const TagModel* g) const {
      return (a ? app == *a : !app) && (g ? tag == *g : !tag);
    }
  };

  bool unchanged(const BuiltTile& tile, const CardModel& card) const {
    const auto& a = widget().args;
    const bool app =
        tile.apps == a.apps || (tile.apps == apps_.before && a.apps == apps_.now &&
                                !(card.appId() && listed(apps_.changed, *card.appId())));
    const bool tag =
        tile.cardTags == a.cardTags || (tile.cardTags == tags_.before && a.cardTags == tags_.now &&
                                        !listed(tags_.changed, card.id()));
    return app && tag;
  }

  std::optional<bool> selectedFlag(const std::string& id) const {
    const auto& selection = widget().args.selection;
    if (!selection) return std::nullopt;
    auto it = selection->find(id);
    return it != selection->end() && it->second;
  }

  // While cards are selected only a selected card carries them; otherwise each card carries
  // itself.
  bool canDrag(const std::string& id) const {
    const auto& selection = widget().args.selection;
    if (!selection) return true;
    bool any = false;
    for (const auto& [card, on] : *selection) any = any || on;
    return !any || selectedFlag(id).value_or(false);
  }

  ui::WidgetPtr dragSource(const CardTileArgs& t, ui::WidgetPtr tile) {
    DragItem payload{.kind = DragItem::kCards};
    const auto& selection = widget().args.selection;
    if (selection && selectedFlag(t.card.id()).value_or(false)) {
      for (const CardModel& c : widget().args.page->items())
        if (selectedFlag(c.id()).value_or(false)) payload.ids.push_back(c.id());
    } else {
      payload.ids.push_back(t.card.id());
    }
    // The drag image: the card alone, without actions, its title shown as while renaming.
    CardTileArgs image{.card = t.card,
                       .app = t.app,
                       .tag = t.tag,
                       .cardDataPath = t.cardDataPath,
                       .index = 0,
                       .renaming = true};
    const auto& build = widget().args.tile;
    ui::WidgetPtr feedback = build ? build(image) : ui::SizedBox::shrink();
    const std::string id = t.card.id();
    return ui::make<ui::Draggable>({
        .data = payload,
        .child = tile,
        .feedback = std::make_shared<DraggingCard>(feedback),
        .buttons = VUI_BUTTON_SECONDARY,
        .on_drag_started =
            [this, id] {
              set_state([&] {
                dragging_ = id;
                tiles_.clear();
              });
            },
        .on_drag_end =
            [this](bool) {
              if (mounted()) {
                set_state([&] {
                  dragging_.reset();
                  tiles_.clear();
                });
              }
            },
    });
  }

  // A tile that asks while the strip does not hold the focus is remembered for the focus's
  // return into the strip.
  void requestFocus(ui::FocusNode& node) {
    if (focus_.has_focus()) {
      node.request_focus();
      return;
    }
    remembered_ = &node;
    rememberedAlive_ = node.liveness();
    node.request_focus();
  }

  void onFocusChange(bool has) {
    ui::FocusManager* manager = context().owner() ? context().owner()->focus : nullptr;
    if (!has) {
      // No focus anywhere: the window itself was left, and its return puts the focus back.
      leftWithWindow_ = manager && manager->primary_focus() == nullptr;
      return;
    }
    if (leftWithWindow_) {
      leftWithWindow_ = false;
      return;
    }
    ui::FocusNode* primary = manager ? manager->primary_focus() : nullptr;
    if (remembered_ && !rememberedAlive_.expired()) {
      ui::FocusNode* target = remembered_;
      remembered_ = nullptr;
      if (target != primary) target->request_focus();
      return;
    }
    remembered_ = nullptr;
    if (!focus_.children().empty() && primary != focus_.children().front()) {
      // The first tile; when the tiles put their nodes deeper, the first reachable one.
      focus_.children().front()->request_focus();
    }
    if (widget().args.controller && widget().args.controller->has_clients())
      widget().args.controller->jump_to(0);
  }

  ui::FocusNode focus_{"card list", /*skip_traversal=*/true, /*can_request_focus=*/false};
  ui::FocusNode* remembered_ = nullptr;
  std::weak_ptr<void> rememberedAlive_;
  bool leftWithWindow_ = false;
  std::optional<std::string> dragging_;
  template <typename Map>
  struct FollowedMap {
    std::shared_ptr<const Map> now, before;
    std::vector<std::string> changed;  // the keys that differ between the two, sorted
  };
  FollowedMap<std::map<std::string, AppModel>> apps_;
  FollowedMap<std::map<std::string, TagModel>> tags_;
  std::vector<BuiltTile> tiles_;       // by index
  std::vector<LazyTileState*> slots_;  // by index
  double extent_ = 0;                  // a tile and its gap along the strip; 0 until measured
  bool measuring_ = false;
  ui::ScrollController* controller_ = nullptr;
  ui::Listenable::ListenerId listener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> CardList::create_state() const {
  return std::make_unique<CardListStripState>();
}

}  // namespace velmora::app
