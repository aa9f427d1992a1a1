/*
 * Builds the main panel page: an app bar holding the search input, the root-tag row and the action
 * buttons, then an animated second line for the multi-select bar and sub tags, then the card list.
 * The page also acts as the HotkeyManager. It tracks held keys from its focus node's key events,
 * matches the sorted combination against panel hotkeys loaded from the host's hotkey section, and
 * passes matches to key-down or key-up listeners. Requests to the WindowManager answer
 * asynchronously, so each callback first checks a weak copy of alive_, which dispose resets.
 * Window events reload hotkeys, start or focus a search, or flag a pending upgrade.
 */
#include "home/home_page.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "channel/window_manager.h"
#include "component/access_key_input_keys.h"
#include "component/search_input.h"
#include "entry/my_app.h"
#include "ext/hotkey_parse_ext.h"
#include "ext/key_ext.h"
#include "fragment/card/card_list_controller.h"
#include "fragment/card/card_list_fragment.h"
#include "fragment/card/library_ext.h"
#include "fragment/tag/tag_list_controller.h"
#include "fragment/tag/tag_list_fragment.h"
#include "home/hotkey_manager.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/animation/curves.h"
#include "ui/controls/alert_dialog.h"
#include "ui/controls/app_bar.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/ink_well.h"
#include "ui/controls/text_button.h"
#include "ui/controls/tooltip.h"
#include "ui/icons/icon.h"
#include "ui/icons/icon_data.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/popup_menu.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

constexpr ui::Color kDeepOrange{0xFFFF5722};
constexpr ui::Color kRedAccent{0xFFFF5252};

// The hotkeys the panel itself reacts to, in the order they enter the map: a later one with the
// same keys wins.
constexpr HotkeyPreferenceKeys kPanelHotkeys[] = {
    HotkeyPreferenceKeys::prevTag,     HotkeyPreferenceKeys::nextTag,
    HotkeyPreferenceKeys::prevSubTag,  HotkeyPreferenceKeys::nextSubTag,
    HotkeyPreferenceKeys::quickSearch, HotkeyPreferenceKeys::openClose,
};

// Tags are compared by id, so a freshly loaded copy of the same tag counts as equal, and two
// nullopts are equal too.
std::optional<std::string> idOf(const std::optional<TagModel>& tag) {
  return tag ? std::optional<std::string>(tag->id()) : std::nullopt;
}

class HomeState : public ui::State<HomePage>, public HotkeyManager {
 public:
  // Registering the same handle twice keeps a single entry. The returned closure removes it and
  // does nothing once the page has been disposed.
  std::function<void()> listenHotkey(ListenerHandle listener, bool keyup) override {
    auto& list = keyup ? keyupListeners_ : keydownListeners_;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
    std::weak_ptr<bool> alive = alive_;
    // The closure captures this, so the alive check is what keeps a call after disposal from
    // touching freed members.
    return [this, alive, listener, keyup] {
      if (alive.expired()) return;
      auto& l = keyup ? keyupListeners_ : keydownListeners_;
      l.erase(std::remove(l.begin(), l.end(), listener), l.end());
    };
  }

  void init_state() override {
    cardListController_ = std::make_unique<CardListController>();

    windowManager_ = DataBridgeScope::of(context()).windowManager();
    reloadHotkeys();
    std::weak_ptr<bool> alive = alive_;
    windowManager_->checkUpdateStatus().then([this, alive](const std::optional<int64_t>& status) {
      if (alive.expired()) return;
      // No answer counts as 0, and only a status above 1 counts as ready.
      const bool ready = status.value_or(0) > 1;
      // set_state is used only while mounted; otherwise the flag is written directly and the first
      // build reads it.
      if (mounted()) {
        set_state([&] { upgradeReady_ = ready; });
      } else {
        upgradeReady_ = ready;
      }
    });
    // Kept so that dispose can stop the subscription.
    windowEventCancel_ =
        windowManager_->listenWindow([this](const std::string& event) { onWindowEvent(event); });
    // The quick-search hotkey shows the panel and asks for the search at once, so on the first
    // show the request comes before this page exists: the search input opens with the page.
    if (auto* app = context().find_ancestor_state_of_type<MyAppState>()) {
      // Negative, like the value the "search" window event produces.
      if (app->takeMissedSearch()) searchRequest_ = -1;
    }
    // Held as a member so the handle stored in the keyup list stays alive. On key-up, open_close
    // hides the window and quick_search asks the search input for focus.
    ownListener_ = std::make_shared<Listener>([this](HotkeyPreferenceKeys key) {
      if (key == HotkeyPreferenceKeys::openClose) {
        windowManager_->hideWindow();
      } else if (key == HotkeyPreferenceKeys::quickSearch) {
        // The magnitude grows by one on each request, so SearchInput always receives a changed
        // value. For example, 0 becomes 1, and -2 becomes 3.
        set_state([this] { searchRequest_ = std::abs(searchRequest_) + 1; });
      }
    });
    listenHotkey(ownListener_, /*keyup=*/true);
    // autoHide_ stays at its default of true until the host answers.
    windowManager_->isWindowAutoHideEnabled().then([this, alive](const bool& enabled) {
      if (alive.expired() || !mounted()) return;
      set_state([&] { autoHide_ = enabled; });
    });
  }

  void dispose() override {
    // Reset first, so pending callbacks and cancel closures see an expired token.
    alive_.reset();
    if (windowEventCancel_) windowEventCancel_();
    keydownListeners_.clear();
    keyupListeners_.clear();
    cardListController_.reset();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    auto page =
        ui::column({.children = {appBar(context), secondLine(context), ui::expanded(cardList()),
                                 ui::make<ui::SizedBox>({.height = 10})}});
    return ui::make<ui::Focus>(
        {.child = ui::make<ui::Container>(
             {.child = page, .color = theme.color_scheme.background.with_alpha(240)}),
         .focus_node = widget().args.focus,
         .autofocus = true,
         .on_focus_change =
             [this](bool focused) {
               // Key-ups after focus is lost never reach this node, so keeping the held keys would
               // corrupt later combinations.
               if (!focused) pressedKeys_.clear();
             },
         .on_key_event = [this](ui::FocusNode&, const ui::KeyEvent& e) { return onKey(e); },
         .skip_traversal = true});
  }

 private:
  // ---- hotkeys ----

  void reloadHotkeys() {
    std::weak_ptr<bool> alive = alive_;
    // Rebuilds the map only when a section arrives; a failed fetch leaves the previous hotkeys
    // working.
    windowManager_->getHotkeyPreference().then(
        [this, alive](const std::optional<PreferenceMap>& section) {
          if (alive.expired() || !section) return;
          // Cleared first so that a hotkey whose keys changed does not stay under its old text.
          hotkeyMap_.clear();
          for (HotkeyPreferenceKeys key : kPanelHotkeys) {
            HotkeyParseExt::applyHotkey(hotkeyMap_, key, *section);
          }
        });
  }

  // pressedKeys_ is kept sorted by key id, so the combination text does not depend on the order
  // the keys were pressed.
  std::optional<HotkeyPreferenceKeys> pressedHotkey() const {
    std::vector<int64_t> ids;
    for (const InputKey& k : pressedKeys_) ids.push_back(k.keyId);
    auto it = hotkeyMap_.find(keyCombinationText(ids));
    if (it == hotkeyMap_.end()) return std::nullopt;
    return it->second;
  }

  // Copies the list first: a listener may add or remove listeners.
  static void tell(std::vector<ListenerHandle> listeners, HotkeyPreferenceKeys key) {
    for (const ListenerHandle& l : listeners) {
      // Null handles and empty functions are skipped.
      if (l && *l) (*l)(key);
    }
  }

  ui::KeyEventResult onKey(const ui::KeyEvent& e) {
    const InputKey key = KeyExt::unikey(inputKeyOf(e.logical));
    auto held = std::find(pressedKeys_.begin(), pressedKeys_.end(), key);
    if (e.phase == ui::KeyPhase::kDown) {
      // Auto-repeat downs of a key already held are ignored, so key-down listeners fire once per
      // press.
      if (held == pressedKeys_.end()) {
        pressedKeys_.push_back(key);
        KeyListExt::sortByKeyId(pressedKeys_, /*reverse=*/false);
        if (auto hotkey = pressedHotkey()) tell(keydownListeners_, *hotkey);
      }
    } else if (e.phase == ui::KeyPhase::kUp) {
      ui::FocusNode* node = widget().args.focus;
      // Escape is handled only when pressed alone. If the page node has focus, the window hides;
      // otherwise focus returns to the page node.
      if (pressedKeys_.size() == 1 && key.keyId == keys::escape) {
        if (node && node->has_primary_focus()) {
          windowManager_->hideWindow(true);
        } else if (node) {
          node->request_focus();  // takes it away from a field inside the page
        }
      } else if (auto hotkey = pressedHotkey()) {
        tell(keyupListeners_, *hotkey);
      }
      // Looked up again because the code above can change pressedKeys_; for example, the
      // focus-loss handler clears it.
      held = std::find(pressedKeys_.begin(), pressedKeys_.end(), key);
      if (held != pressedKeys_.end()) pressedKeys_.erase(held);
    }
    // Always ignored, so other handlers still receive every key.
    return ui::KeyEventResult::kIgnored;
  }

  // ---- window events ----

  void onWindowEvent(const std::string& event) {
    if (!mounted()) return;
    if (event == "hotkeyChanged") {
      reloadHotkeys();
    } else if (event == "search") {
      // A "search" event starts from a clean view: filters, tags, keyword and selection are
      // cleared, and the request becomes negative.
      set_state([this] {
        searchRequest_ = -(std::abs(searchRequest_) + 1);
        filters_.reset();
        rootTag_.reset();
        subTag_.reset();
        keyword_.reset();
        selection_.reset();
      });
      // jump_to is called only when the list is attached to the controller.
      if (cardListController_->has_clients()) cardListController_->jump_to(0);
    } else if (event == "focusSearch") {
      set_state([this] { searchRequest_ = std::abs(searchRequest_) + 1; });
    } else if (event == "waitRestart") {
      set_state([this] { upgradeReady_ = true; });
    }
  }

  // ---- choices ----

  void scrollHead() {
    if (cardListController_->has_clients()) {
      cardListController_->animate_to(0, HomePage::kScrollHeadUs, ui::curves::decelerate);
    }
  }

  // Choosing the current root again (None included) scrolls the list to the top instead. A new
  // root clears the sub tag, which belonged to the old one.
  void selectRootTag(const std::optional<TagModel>& tag) {
    if (idOf(tag) == idOf(rootTag_)) {
      scrollHead();
      return;
    }
    set_state([&] {
      rootTag_ = tag;
      subTag_.reset();
    });
  }

  void selectSubTag(const std::optional<TagModel>& tag) {
    if (idOf(tag) == idOf(subTag_)) {
      scrollHead();
      return;
    }
    set_state([&] { subTag_ = tag; });
  }

  void selectCard(const CardModel& card, bool ticked) {
    // Unticking outside selection mode is ignored, while ticking outside it starts a selection.
    if (!ticked && !selection_) return;
    OrderedSet next = selection_.value_or(OrderedSet{});
    if (ticked) {
      next.insert(card.id());
    } else {
      next.erase(card.id());
    }
    set_state([&] {
      // Removing the last ticked card ends selection mode.
      if (next.empty()) {
        selection_.reset();
      } else {
        selection_ = std::move(next);
      }
    });
  }

  void cardsDropped(const std::vector<std::string>& cardIds,
                    const std::optional<std::string>& tagId) {
    cardListController_->changeCardTag(cardIds, tagId);
  }

  ui::WidgetPtr cardList() {
    // nullopt means no selection mode, which is distinct from a mode in which nothing is ticked.
    std::optional<std::map<std::string, bool>> selection;
    if (selection_) {
      selection.emplace();
      for (const std::string& id : *selection_) (*selection)[id] = true;
    }
    // A chosen sub tag narrows the list; otherwise the root tag's id is used.
    return ui::make<CardListFragment>(
        {.keyword = keyword_,
         .filters = filters_,
         .tagId = subTag_ ? idOf(subTag_) : idOf(rootTag_),
         .controller = cardListController_.get(),
         .selection = std::move(selection),
         .onSelect = [this](const CardModel& card, bool ticked) { selectCard(card, ticked); },
         .onClearTag =
             [this] {
               set_state([this] {
                 rootTag_.reset();
                 subTag_.reset();
               });
             },
         .tile = widget().args.tile});
  }

  // ---- app bar ----

  void launch(const char* url) { DataBridgeScope::of(context()).urlLauncher().launch(url); }

  ui::WidgetPtr iconAction(ui::BuildContext& context, const std::string& label, ui::IconData icon,
                           bool on, std::function<void()> onTap,
                           std::function<void(const ui::PointerDetails&)> onTapDown = {}) {
    const ui::ThemeData& theme = ui::Theme::of(context);
    return ui::make<ui::Tooltip>(
        {.message = label,
         .child = ui::make<ui::InkWell>(
             {.child = ui::make<ui::Padding>(
                  {.padding = ui::EdgeInsets::all(8),
                   .child = ui::make<ui::Icon>(
                       {.icon = icon,
                        .size = 22,
                        .color = on ? theme.color_scheme.primary : theme.disabled_color})}),
              .on_tap = std::move(onTap),
              .on_tap_down = std::move(onTapDown),
              .shape = ui::InkShape::kCircle})});
  }

  // The item values are strings. A dismissed menu yields no string, so the any_cast returns null
  // and nothing happens.
  void openMoreMenu(ui::BuildContext& context, ui::Offset at) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    std::vector<ui::PopupMenuItem> items = {
        {.value = std::string("preference"), .child = ui::text(std::string(texts.preferences))},
        {.value = std::string("website"), .child = ui::text(std::string(texts.moreInfo))},
        {.value = std::string("recall"), .child = ui::text(std::string(texts.feedback))},
    };
    std::weak_ptr<bool> alive = alive_;
    ui::show_menu(context, {.position = at, .items = std::move(items)})
        ->then([this, alive](const std::any& value) {
          if (alive.expired()) return;
          const auto* choice = std::any_cast<std::string>(&value);
          if (!choice) return;
          if (*choice == "preference") {
            windowManager_->openPreferenceWindow();
          } else if (*choice == "website") {
            // The window hides before the browser opens.
            windowManager_->hideWindow(true);
            launch(kProductSiteUrl);
          } else if (*choice == "recall") {
            windowManager_->hideWindow(true);
            launch(kFeedbackTopicUrl);
          }
        });
  }

  std::vector<ui::WidgetPtr> actions(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    ui::TextStyle small;
    small.font_size = 12;
    std::vector<ui::WidgetPtr> out;
    // When an upgrade is ready, the restart button takes the place of the manual link.
    if (upgradeReady_) {
      out.push_back(
          ui::make<ui::TextButton>({.child = ui::text(std::string(texts.restartToUpgrade)),
                                    .on_pressed = [this] { windowManager_->restartApp(); },
                                    .foreground_color = kDeepOrange,
                                    .text_style = small}));
    } else {
      out.push_back(ui::make<ui::TextButton>({.child = ui::text(std::string(texts.manual)),
                                              .on_pressed = [this] { launch(kManualPageUrl); },
                                              .text_style = small}));
    }
    out.push_back(iconAction(context, std::string(texts.multipleCopy), ui::AppIcons::multiple_copy,
                             false,
                             [this] { windowManager_->openCardCreateWindow(idOf(rootTag_)); }));
    out.push_back(iconAction(context,
                             std::string(selection_ ? texts.cancelSelect : texts.multipleSelect),
                             ui::AppIcons::multiple_select, selection_.has_value(), [this] {
                               set_state([this] {
                                 if (selection_) {
                                   selection_.reset();
                                 } else {
                                   selection_ = OrderedSet{};
                                 }
                               });
                             }));
    out.push_back(iconAction(context, std::string(autoHide_ ? texts.pin : texts.unpin),
                             ui::AppIcons::pin, !autoHide_, [this] {
                               // autoHide_ flips only after the host confirms the change.
                               const bool next = !autoHide_;
                               std::weak_ptr<bool> alive = alive_;
                               windowManager_->autoHideWindow(next).then(
                                   [this, alive, next](const Done&) {
                                     if (alive.expired() || !mounted()) return;
                                     set_state([&] { autoHide_ = next; });
                                   });
                             }));
    out.push_back(iconAction(
        context, std::string(texts.more), ui::AppIcons::more, false,
        [this] { openMoreMenu(this->context(), moreTapAt_); },
        [this](const ui::PointerDetails& d) { moreTapAt_ = d.global_position; }));
    return out;
  }

  ui::WidgetPtr appBar(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    auto rootRow = ui::make<TagListFragment>(
        {.margin = ui::EdgeInsets::only(10),
         .chosenId = idOf(rootTag_),
         .onSelect = [this](const std::optional<TagModel>& tag) { selectRootTag(tag); },
         .onCardDrop = [this](const std::vector<std::string>& ids,
                              const std::string& tagId) { cardsDropped(ids, tagId); },
         .onTagMove =
             [this](const std::vector<std::string>& ids, const std::optional<std::string>& parent) {
               // tagListController_ is the controller given to the sub-tag row, so moves from the
               // root row also go through it.
               tagListController_.updateTags(ids, parent);
             },
         .firstLabel = std::string(texts.history)});
    auto title = ui::row(
        {.children = {ui::make<SearchInput>({.onKeyword =
                                                 [this](std::optional<std::string> k) {
                                                   set_state([&] { keyword_ = std::move(k); });
                                                 },
                                             .onFilter =
                                                 [this](const OrderedSet& f) {
                                                   set_state([&] {
                                                     // An empty filter set is stored as nullopt.
                                                     if (f.empty()) {
                                                       filters_.reset();
                                                     } else {
                                                       filters_ = f;
                                                     }
                                                   });
                                                 },
                                             .request = searchRequest_}),
                      ui::expanded(std::move(rootRow))}});
    return ui::make<ui::AppBar>({.title = title,
                                 .actions = actions(context),
                                 .background_color = ui::colors::kTransparent,
                                 .title_spacing = 0});
  }

  // ---- second line ----

  void confirmRemoval(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const int64_t count = selection_ ? static_cast<int64_t>(selection_->size()) : 0;
    std::weak_ptr<bool> alive = alive_;
    ui::show_alert_dialog(
        context,
        {.title = ui::text(std::string(texts.removeCard)),
         .content = ui::text(texts.cardsToRemove(count)),
         .actions = {ui::dialog_action(std::string(texts.cancel)),
                     ui::dialog_action(std::string(texts.confirm), true, ui::colors::kRed)}})
        ->then([this, alive](const std::any& result) {
          if (alive.expired() || !mounted()) return;
          // Only a bool true, from the confirm action, removes cards; dismissing or cancelling
          // does nothing.
          const auto* confirmed = std::any_cast<bool>(&result);
          if (confirmed && *confirmed) removeSelection();
        });
  }

  void removeSelection() {
    if (!selection_ || selection_->empty()) return;
    CommonLibrary& library = DataBridgeScope::of(context()).defaultCommonLibrary();
    // Only cards the library really marked leave the list: a failed one stays in view.
    std::vector<std::string> removed;
    for (const std::string& id : *selection_) {
      if (CommonLibraryExt::markCardRemoved(library, id)) removed.push_back(id);
    }
    cardListController_->removeCards(removed);
    // The selection ends even when some cards failed to be marked.
    set_state([this] { selection_.reset(); });
  }

  ui::WidgetPtr selectionBar(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    return ui::row(
        {.children = {ui::make<ui::IconButton>(
                          {.icon = ui::make<ui::Icon>({.icon = ui::Icons::close, .size = 20}),
                           .on_pressed = [this] { set_state([this] { selection_.reset(); }); },
                           .icon_size = 20}),
                      ui::make<ui::TextButton>({.child = ui::text(std::string(texts.paste)),
                                                .on_pressed =
                                                    [this] {
                                                      // Cards are pasted in the order they were ticked, as
                                                      // the set keeps it.
                                                      if (selection_) {
                                                        windowManager_->pasteMultipleCard(
                                                            selection_->items());
                                                      }
                                                    }}),
                      ui::make<ui::TextButton>(
                          {.child = ui::text(std::string(texts.remove)),
                           .on_pressed = [this] { confirmRemoval(this->context()); },
                           .foreground_color = kRedAccent})},
         .main_axis_size = ui::MainAxisSize::kMin});
  }

  ui::WidgetPtr secondLine(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    // The bar needs at least one ticked card; an empty selection mode shows none.
    const bool bar = selection_ && !selection_->empty();
    std::vector<ui::WidgetPtr> children;
    if (bar) children.push_back(selectionBar(context));
    if (rootTag_) {
      // The spacer goes in only when both the bar and the sub-tag row are shown.
      if (bar) children.push_back(ui::make<ui::SizedBox>({.width = 10}));
      children.push_back(ui::expanded(ui::make<TagListFragment>(
          {.chosenId = idOf(subTag_),
           .parentId = rootTag_->id(),
           .onSelect = [this](const std::optional<TagModel>& tag) { selectSubTag(tag); },
           .onCardDrop = [this](const std::vector<std::string>& ids,
                                const std::string& tagId) { cardsDropped(ids, tagId); },
           .controller = &tagListController_,
           .firstLabel = std::string(texts.all)})));
    }
    // With nothing to show, the line shrinks to zero size, and AnimatedSize animates it in and
    // out.
    ui::WidgetPtr line =
        children.empty()
            ? ui::SizedBox::shrink()
            : ui::make<ui::Padding>({.padding = ui::EdgeInsets::only(16, 0, 16, 10),
                                     .child = ui::row({.children = std::move(children)})});
    return ui::make<ui::AnimatedSize>(
        {.duration_us = HomePage::kLineResizeUs, .child = std::move(line)});
  }

  // Set in init_state; every other member function relies on it being present.
  std::optional<WindowManager> windowManager_;
  // Maps combination text to a panel hotkey.
  HotkeyActionMap hotkeyMap_;
  std::vector<ListenerHandle> keydownListeners_;
  std::vector<ListenerHandle> keyupListeners_;
  // Kept sorted by ascending key id.
  std::vector<InputKey> pressedKeys_;
  std::unique_ptr<CardListController> cardListController_;
  TagListController tagListController_;
  // Its sign and magnitude are interpreted by SearchInput; the value changes on every request.
  int searchRequest_ = 0;
  bool upgradeReady_ = false;
  EventStream::Cancel windowEventCancel_;
  ListenerHandle ownListener_;
  ui::Offset moreTapAt_;

  std::optional<std::string> keyword_;
  std::optional<OrderedSet> filters_;
  std::optional<TagModel> rootTag_;
  std::optional<TagModel> subTag_;
  // nullopt means not selecting; an empty set means selecting with nothing ticked.
  std::optional<OrderedSet> selection_;
  bool autoHide_ = true;

  // Callbacks hold a weak copy; once this is reset, they return without touching the page.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> HomePage::create_state() const {
  return std::make_unique<HomeState>();
}

// Returns a factory that binds the tile choice and uses the focus node the caller supplies as the
// page's own.
std::function<ui::WidgetPtr(ui::FocusNode&)> HomePage::builder(CardTiles tile) {
  return [tile = std::move(tile)](ui::FocusNode& focus) {
    return ui::make<HomePage>({.focus = &focus, .tile = tile});
  };
}

}  // namespace velmora::app
