/*
 * Runs one tag row. It loads either the root tags or one parent's sub-tags from the library and
 * shows them as a leading "none" chip, an add button and a horizontally scrolling, reorderable
 * strip of chips. User changes go to the library first, and only the ones the library accepts are
 * announced through windows_. Chips for created and changed tags are not added by those calls:
 * they appear when a notice ending in ":tag" comes back and the row reloads that tag. The row
 * registers with a TagListController so moves reach the other row. Every callback that can outlive
 * the state is guarded by the shared alive_ flag, which dispose clears.
 */
#include "fragment/tag/tag_list_fragment.h"

#include <algorithm>
#include <memory>
#include <random>

#include "channel/window_manager.h"
#include "ext/drag_item.h"
#include "fragment/card/library_ext.h"
#include "fragment/tag/db_ext.h"
#include "fragment/tag/tag_chip.h"
#include "fragment/tag/tag_colors.h"
#include "fragment/tag/tag_edit_item.h"
#include "fragment/tag/tag_item_menu.h"
#include "fragment/tag/tag_name_dialog.h"
#include "fragment/tag/tag_row_edits.h"
#include "home/hotkey_manager.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/animation/curves.h"
#include "ui/controls/icon_button.h"
#include "ui/gestures/gesture_binding.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/painting/platform_table.h"
#include "ui/theme/theme.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/drag_and_drop.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/reorderable_list.h"
#include "ui/widgets/scroll_controller.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// Notice type sent with every tag change.
constexpr int32_t kTagNotice = 1;
// Action value that marks a notice as a removal.
constexpr int32_t kRemovedNotice = -1;
// Duration of the animated scroll back to the strip's start after a tag is created.
constexpr std::int64_t kScrollHomeUs = 200'000;
// Suffix that marks a pasteboard notice as being about a tag; the text before the first colon is
// the tag id.
constexpr std::string_view kTagSuffix = ":tag";

// Which inline editor is open. Creating and renaming share editing_, so only one can be open at a
// time.
enum class Editing { none, creating, renaming };

// Also a TagMoveReceiver, so the controller can push tag moves into this row.
class TagListState : public ui::State<TagListFragment>, public TagMoveReceiver {
 public:
  void init_state() override {
    // windows_ and library_ are set before load() and the listeners, because both of those use
    // them.
    DataBridge& bridge = DataBridgeScope::of(context());
    windows_.emplace(bridge.windowManager());
    library_ = &bridge.defaultCommonLibrary();
    load();
    attach(widget().args.controller);
    // The listeners capture a copy of the shared flag; it outlives the state, so a late callback
    // reads false instead of reaching a destroyed state.
    auto alive = alive_;
    pasteboardCancel_ = windows_->listenPasteboard([this, alive](const std::string& notice) {
      if (*alive) onNotice(notice);
    });
    hotkeyListener_ =
        std::make_shared<HotkeyManager::Listener>([this, alive](HotkeyPreferenceKeys key) {
          if (*alive) onHotkey(key);
        });
    hotkeyCancel_ = HotkeyManager::of(context()).listenHotkey(hotkeyListener_);
  }

  void did_update_widget(const ui::Widget& old) override {
    const auto& was = static_cast<const TagListFragment&>(old).args;
    // Registration moves to the new controller, so the old controller stops forwarding moves here.
    if (was.controller != widget().args.controller) {
      detach();
      attach(widget().args.controller);
    }
    // A new parent means a different tag set: any open editor is dropped because its tag belongs
    // to the old list.
    if (was.parentId != widget().args.parentId) {
      editing_ = Editing::none;
      load();
    }
  }

  void dispose() override {
    *alive_ = false;
    detach();
    if (pasteboardCancel_) pasteboardCancel_();
    if (hotkeyCancel_) hotkeyCancel_();
  }

  void requestMove(std::vector<std::string> tagIds, std::optional<std::string> parentId) override {
    // Stored in the member so applyMove can read it from inside set_state; an empty id list stops
    // right after it is stored.
    moveRequest_ = {std::move(tagIds), std::move(parentId)};
    if (moveRequest_.first.empty()) return;
    // An unmounted state cannot rebuild, so the list is updated directly without set_state.
    if (mounted()) {
      set_state([this] { applyMove(); });
    } else {
      applyMove();
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Until a list is loaded the row takes no space.
    if (!tags_) return ui::SizedBox::shrink();
    const ui::ThemeData& theme = ui::Theme::of(context);
    std::vector<ui::WidgetPtr> children;
    // The leading chip stands for "no tag": it is chosen when chosenId is empty, and tapping it
    // selects nullopt.
    children.push_back(ui::make<TagChip>({.label = widget().args.firstLabel,
                                          .chosen = !widget().args.chosenId,
                                          .onTap = [this] { select(std::nullopt); }}));
    children.push_back(ui::make<ui::IconButton>(
        {.icon = ui::make<ui::Icon>({.icon = ui::Icons::add}),
         .on_pressed =
             editing_ == Editing::creating ? std::function<void()>() : [this] { startCreating(); },
         .icon_size = 18,
         .padding = ui::EdgeInsets::all(4),
         .color = theme.hint_color,
         .minimum_size = ui::Size{28, 28},
         .can_request_focus = false}));
    children.push_back(ui::make<ui::Container>({.color = theme.divider_color,
                                                .width = 1,
                                                .height = 16,
                                                .margin = ui::EdgeInsets::only(2, 0, 6, 0)}));
    // The draft editor sits before the strip and has a fixed key, so it keeps its text across
    // rebuilds.
    if (editing_ == Editing::creating && draft_) {
      children.push_back(ui::make<TagEditItem>(
          {.tag = *draft_,
           .onReport = [this](std::optional<TagModel> tag) { onCreateReport(std::move(tag)); },
           .key = ui::Key::value("new tag")}));
    }
    children.push_back(ui::expanded(
        ui::make<ui::SizedBox>({.height = TagListFragment::kStripHeight, .child = strip(theme)})));
    return ui::make<ui::Padding>(
        {widget().args.margin, ui::row({.children = std::move(children)})});
  }

 private:
  // A root row is one without a parent id.
  bool isRootRow() const { return !widget().args.parentId; }
  const std::vector<TagModel>& items() const { return tags_->items(); }
  void setItems(std::vector<TagModel> items) { tags_ = tags_->copy({.items = std::move(items)}); }

  // Replaces the whole list with a fresh read from the library for the current parent.
  void load() { tags_ = LibraryTagExt::loadTag(*library_, widget().args.parentId); }

  void attach(TagListController* controller) {
    // Remembered so detach unregisters from this controller even after the widget has changed.
    attached_ = controller;
    if (attached_) attached_->attach(*this);
  }
  void detach() {
    // Uses attached_ and not the widget's controller, because did_update_widget calls this when
    // the widget already points to the new controller.
    if (attached_) attached_->detach(*this);
    attached_ = nullptr;
  }

  void select(std::optional<TagModel> tag) {
    if (widget().args.onSelect) widget().args.onSelect(tag);
  }

  // ---- keys ----

  void onHotkey(HotkeyPreferenceKeys key) {
    const bool root = isRootRow();
    // Root rows answer the tag keys and sub-tag rows the sub-tag keys, so one key press moves the
    // choice in one row only.
    const auto next = root ? HotkeyPreferenceKeys::nextTag : HotkeyPreferenceKeys::nextSubTag;
    const auto prev = root ? HotkeyPreferenceKeys::prevTag : HotkeyPreferenceKeys::prevSubTag;
    if (key != next && key != prev) return;
    if (!tags_ || items().empty()) return;
    // Steps from chosenId to the next or the previous chip; a null result selects no tag, which is
    // the leading chip.
    const TagModel* tag = TagRowEdits::step(items(), widget().args.chosenId, key == next);
    select(tag ? std::optional<TagModel>(*tag) : std::nullopt);
  }

  // ---- notices and moves ----

  void onNotice(const std::string& notice) {
    if (!tags_) return;
    // Ignores any notice not ending in ":tag"; for example, "abc:tag" passes and gives the id
    // "abc".
    if (notice.size() < kTagSuffix.size() ||
        notice.compare(notice.size() - kTagSuffix.size(), kTagSuffix.size(), kTagSuffix) != 0)
      return;
    const std::string id = notice.substr(0, notice.find(':'));
    std::vector<TagModel> loaded;
    // found counts the tags the library returned for the id; 0 means the tag is gone, so it is
    // taken out of the row further down.
    const int32_t found = LibraryTagExt::loadTagByIds(
        *library_, {id}, [&](const TagModel& tag) { loaded.push_back(tag); });
    std::vector<TagModel> now = items();
    bool changed = false;
    for (const TagModel& tag : loaded) {
      // An empty result means the reloaded tag changes nothing in this row.
      if (auto next = TagRowEdits::withReloaded(now, tag, widget().args.parentId)) {
        now = std::move(*next);
        changed = true;
      }
    }
    if (found == 0) {
      if (auto next = TagRowEdits::without(now, {id})) {
        now = std::move(*next);
        changed = true;
      }
    }
    // The row is rebuilt only when the reload or the removal actually changed it.
    if (changed) set_state([&] { setItems(std::move(now)); });
  }

  void applyMove() {
    const auto& [ids, parentId] = moveRequest_;
    if (!tags_) return;
    // If the tags moved under this row's parent they are added; otherwise they are taken out of
    // this row.
    if (parentId == widget().args.parentId) {
      OrderedSet missing;
      for (const std::string& id : ids) {
        // Only ids not yet shown are looked up, so chips already in the row are neither fetched
        // again nor duplicated.
        if (std::none_of(items().begin(), items().end(),
                         [&](const TagModel& t) { return t.id() == id; }))
          missing.insert(id);
      }
      std::vector<TagModel> moved;
      if (!missing.empty()) {
        LibraryTagExt::loadTagByIds(*library_, missing,
                                    [&](const TagModel& tag) { moved.push_back(tag); });
      }
      setItems(TagRowEdits::withMovedIn(items(), moved));
    } else if (auto rest = TagRowEdits::without(items(), ids)) {
      setItems(std::move(*rest));
    }
  }

  // ---- creating and changing ----

  void startCreating() {
    set_state([this] {
      // An empty draft with sort 0 and the current time; the editor fills in the name.
      draft_ = TagModel({.name = {}, .sort = 0, .createTime = nowDateTime()});
      editing_ = Editing::creating;
    });
  }

  void onCreateReport(std::optional<TagModel> tag) {
    // Ignores a report that comes after the create editor was closed some other way, for example
    // by a parent change.
    if (editing_ != Editing::creating) return;
    // The editor closes whether or not a tag came back.
    set_state([this] { editing_ = Editing::none; });
    if (!tag) return;
    ArgbColor color = tag->color();
    if (color.isTransparent()) {
      // Inclusive bounds 0 to size-1 give an index from 0 to 6 into the seven colours.
      std::uniform_int_distribution<size_t> pick(0, kTagColors.size() - 1);
      color = kTagColors[pick(random_)];
    }
    // Checked before the store, so the scroll back to the start runs only when the strip already
    // had chips and a scroll view is attached.
    const bool hadTags = tags_ && !items().empty();
    if (store(tag->name(), color, widget().args.parentId) && hadTags && scroll_.has_clients())
      scroll_.animate_to(0, kScrollHomeUs, ui::curves::decelerate);
  }

  // Creates a tag and tells the host about it; the chip itself comes with the notice.
  bool store(const std::string& name, ArgbColor color, const std::optional<std::string>& parentId) {
    std::optional<TagModel> created;
    // A successful create reports the new tag through the handler; if the handler is never called,
    // created stays empty and nothing is announced.
    LibraryTagExt::createTag(
        *library_, color, [&](const TagModel& t) { created = t; }, name, parentId);
    if (!created) return false;
    windows_->notifyDataChanged(created->id(), {.type = kTagNotice});
    windows_->reloadTag({.updated = std::vector<std::string>{created->id()}});
    return true;
  }

  // The notice goes out only for a change the library kept: on it other windows and the card
  // list read the tag again, and a refused change would show them nothing new.
  void save(const TagModel& tag) {
    if (!LibraryTagExt::updateTag(*library_, tag)) return;
    windows_->notifyDataChanged(tag.id(), {.type = kTagNotice});
    windows_->reloadTag({.updated = std::vector<std::string>{tag.id()}});
  }

  void remove(const TagModel& tag) {
    // Only a removal the library accepted is announced, marked with kRemovedNotice.
    if (!LibraryTagExt::markTagRemoved(*library_, tag)) return;
    windows_->notifyDataChanged(tag.id(), {.type = kTagNotice, .action = kRemovedNotice});
    windows_->reloadTag({.removed = std::vector<std::string>{tag.id()}});
  }

  void onRenameReport(std::optional<TagModel> tag) {
    // A report that comes after the rename editor was closed some other way is ignored.
    if (editing_ != Editing::renaming) return;
    set_state([this] {
      editing_ = Editing::none;
      renamingId_.reset();
    });
    // No tag means the text was empty or unchanged, so nothing is saved.
    if (tag) save(*tag);
  }

  void openMenu(const TagModel& tag, ui::Offset at) {
    auto alive = alive_;
    // withCreate is true only in the root row. The tag is copied into the closure because the menu
    // answers after this call returns.
    showTagItemMenu(context(), at, isRootRow(), [this, alive, tag](TagMenuChoice choice) {
      if (*alive) onMenuChoice(tag, choice);
    });
  }

  void onMenuChoice(const TagModel& tag, const TagMenuChoice& choice) {
    if (const auto* color = std::get_if<ArgbColor>(&choice)) {
      // Picking the colour the tag already has saves nothing and sends no notice.
      if (*color != tag.color()) save(tag.copy({.color = *color}));
      return;
    }
    switch (std::get<TagItemContextMenu>(choice)) {
      case TagItemContextMenu::rename:
        set_state([&] {
          editing_ = Editing::renaming;
          renamingId_ = tag.id();
        });
        break;
      case TagItemContextMenu::remove:
        remove(tag);
        break;
      // Asks for a name and a colour, then creates the child under the tag the menu was opened on.
      case TagItemContextMenu::create: {
        const AppLocalizations* texts = AppLocalizations::of(context());
        auto alive = alive_;
        const std::string parent = tag.id();
        showTagEdit(context(), texts ? std::string(texts->createChildCategory) : std::string(),
                    [this, alive, parent](const std::string& name, ArgbColor color) {
                      if (*alive) store(name, color, parent);
                    });
        break;
      }
      // Never delivered, because the colour entry is disabled; colours arrive as ArgbColor values.
      case TagItemContextMenu::color:
        break;
    }
  }

  // ---- drops and reorder ----

  static bool accepts(const DragItem& item, const TagModel& tag) {
    // An empty drag is refused. Cards may go onto any tag; a tag may go onto any tag but itself.
    if (item.ids.empty()) return false;
    if (item.kind == DragItem::kCards) return true;
    return item.kind == DragItem::kTag &&
           std::find(item.ids.begin(), item.ids.end(), tag.id()) == item.ids.end();
  }

  void onDrop(const DragItem& item, const TagModel& tag) {
    if (item.kind == DragItem::kCards) {
      // Only the cards the library tagged are reported, so the card list never shows a card
      // under a tag it did not get.
      std::vector<std::string> tagged;
      for (const std::string& cardId : item.ids) {
        if (CommonLibraryExt::setCardTag(*library_, cardId, tag.id())) tagged.push_back(cardId);
      }
      if (!tagged.empty() && widget().args.onCardDrop) widget().args.onCardDrop(tagged, tag.id());
      return;
    }
    // Only the root row re-parents tags; a tag dropped in a sub-tag row does nothing.
    if (!isRootRow()) return;
    // A root tag takes its own sub-tags along under the new parent: they move too, and an open
    // sub-tag row of the new parent shows them.
    std::vector<std::string> moved{item.ids.front()};
    // The children are read before the parent changes, while they are still listed under the
    // dragged tag.
    const ListModel<TagModel> children = LibraryTagExt::loadTag(*library_, item.ids.front());
    for (const TagModel& child : children.items()) moved.push_back(child.id());
    // A refused move (the target is no root tag any more, the tag is gone) changes no row.
    if (!CommonLibraryExt::setTagParent(*library_, item.ids.front(), tag.id())) return;
    // This root row lists parent nullopt, which differs from tag.id(), so the moved ids are taken
    // out of this row; onTagMove then lets the host pass the move on.
    requestMove(moved, tag.id());
    if (widget().args.onTagMove) widget().args.onTagMove(moved, tag.id());
  }

  void onReorder(int oldIndex, int newIndex) {
    // Also returns the new sort values; an empty sorts list means nothing moved, so the library
    // and the row are left alone.
    TagRowEdits::Reorder r = TagRowEdits::reorder(items(), oldIndex, newIndex);
    if (r.sorts.empty()) return;
    LibraryTagExt::sortTag(*library_, r.sorts);
    set_state([&] { setItems(std::move(r.tags)); });
  }

  // ---- view ----

  ui::WidgetPtr strip(const ui::ThemeData& theme) {
    // With no tags, a hint-coloured placeholder text stands in for the strip.
    if (items().empty()) {
      ui::TextStyle style = theme.text_theme.label_small;
      style.color = theme.hint_color;
      const AppLocalizations* texts = AppLocalizations::of(context());
      return ui::make<ui::Align>(
          {.alignment = ui::Alignment::center_left(),
           .child = ui::make<ui::Text>(
               {.data = texts ? std::string(texts->noCategory) : std::string(), .style = style})});
    }
    ui::WidgetPtr list = ui::make<ui::ReorderableList>(
        {.axis = ui::Axis::kHorizontal,
         .item_count = static_cast<int>(items().size()),
         .item_builder =
             [this](ui::BuildContext&, int i) {
               // A lifted chip is rebuilt in the overlay; a notice may have shortened the row.
               if (i < 0 || size_t(i) >= items().size()) return ui::SizedBox::shrink();
               return item(items()[size_t(i)]);
             },
         .on_reorder = [this](int from, int to) { onReorder(from, to); },
         .proxy_decorator =
             [](ui::WidgetPtr child, int) {
               ui::BoxDecoration lifted;
               lifted.color = ui::Color(0x42000000);
               lifted.border_radius = ui::BorderRadius::circular(8);
               return ui::make<ui::Container>({.child = std::move(child), .decoration = lifted});
             }});
    ui::WidgetPtr scroller = ui::single_child_scroll_view(
        {.axis = ui::Axis::kHorizontal, .controller = &scroll_, .child = list, .scrollbar = false});
    // Without a build owner there is no gesture binding, and wheel turns are then ignored.
    ui::GestureBinding* binding = context().owner() ? context().owner()->gestures : nullptr;
    ui::ScrollController* scroll = &scroll_;
    // The wheel's vertical turn moves the strip sideways.
    return ui::make<ui::Listener>(
        {.on_event =
             [binding, scroll](const ui::PointerEvent& e, ui::Offset) {
               if (e.phase != ui::PointerPhase::kScroll || e.scroll_delta.dy == 0 || !binding)
                 return;
               // The vertical amount is added to the horizontal offset as it is: a dy of 40 moves
               // the strip 40 further along.
               const double delta = e.scroll_delta.dy;
               binding->register_signal_handler([scroll, delta](const ui::PointerEvent&) {
                 scroll->jump_to(scroll->offset() + delta);
               });
             },
         .behavior = ui::RenderPointerListener::Behavior::kOpaque,
         .child =
             ui::make<ui::Align>({.alignment = ui::Alignment::center_left(), .child = scroller})});
  }

  ui::WidgetPtr item(const TagModel& tag) {
    const ui::Key key = ui::Key::value(tag.id());
    // The chip being renamed is swapped for the editor under the same key.
    if (editing_ == Editing::renaming && renamingId_ == tag.id()) {
      return ui::make<TagEditItem>(
          {.tag = tag,
           .onReport = [this](std::optional<TagModel> t) { onRenameReport(std::move(t)); },
           .key = key});
    }
    ui::WidgetPtr chip =
        ui::make<TagChip>({.label = tag.name(),
                           .color = tag.color(),
                           .chosen = widget().args.chosenId == tag.id(),
                           .onTap = [this, tag] { select(tag); },
                           .onSecondaryTap = [this, tag](ui::Offset at) { openMenu(tag, at); }});
    // Only the secondary button starts this drag, so primary presses stay with the chip's tap.
    ui::WidgetPtr draggable = ui::make<ui::Draggable>({.data = DragItem{DragItem::kTag, {tag.id()}},
                                                       .child = chip,
                                                       .feedback = tagDragImage(tag),
                                                       .feedback_offset = {8, 8},
                                                       .buttons = VUI_BUTTON_SECONDARY,
                                                       .vertical_start = true});
    // Each chip is also a drop target. Its builder ignores the hovering data, so the chip looks
    // the same while something is dragged over it.
    return ui::make<ui::DragTarget>(
        {.builder = [draggable](ui::BuildContext&, const std::vector<std::any>&,
                                const std::vector<std::any>&) { return draggable; },
         .on_will_accept =
             [tag](const std::any& data) {
               // Data that is not a DragItem is refused.
               const auto* item = std::any_cast<DragItem>(&data);
               return item && accepts(*item, tag);
             },
         .on_accept =
             [this, tag](const std::any& data) {
               if (const auto* item = std::any_cast<DragItem>(&data)) onDrop(*item, tag);
             },
         .key = key});
  }

  // Optional because it can only be built in init_state, once the data bridge is reachable.
  std::optional<WindowManager> windows_;
  CommonLibrary* library_ = nullptr;
  // The latest move, kept so applyMove can read it inside set_state.
  std::pair<std::vector<std::string>, std::optional<std::string>> moveRequest_;
  std::optional<ListModel<TagModel>> tags_;
  Editing editing_ = Editing::none;
  // The draft that the create editor shows; it is only used while editing_ is creating.
  std::optional<TagModel> draft_;
  // Id of the chip the rename editor replaces; cleared when the rename ends.
  std::optional<std::string> renamingId_;
  ui::ScrollController scroll_;
  TagListController* attached_ = nullptr;
  EventStream::Cancel pasteboardCancel_;
  HotkeyManager::ListenerHandle hotkeyListener_;
  std::function<void()> hotkeyCancel_;
  // Seeded once per state; used only to pick a colour for a new tag that has none.
  std::mt19937 random_{std::random_device{}()};
  // Shared with every closure that can outlive the state; dispose sets it to false.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> TagListFragment::create_state() const {
  return std::make_unique<TagListState>();
}

}  // namespace velmora::app
