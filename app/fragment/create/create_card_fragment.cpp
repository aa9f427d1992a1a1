#include "fragment/create/create_card_fragment.h"

#include <string>
#include <vector>

#include "channel/window_manager.h"
#include "ext/key_ext.h"
#include "fragment/card/library_ext.h"
#include "fragment/create/content_card.h"
#include "fragment/create/content_edit.h"
#include "fragment/create/library_ext.h"
#include "fragment/create/small_icon_button.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "model/list_model.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/scaffold.h"
#include "ui/controls/text_button.h"
#include "ui/icons/icon.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/theme/theme.h"
#include "ui/widgets/animated_list.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/scroll_controller.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/transitions.h"

namespace velmora::app {
namespace {

using CardList = ListModel<CardModel>;

// One row of the page (or the lone prompt of an empty list): a card's text, or its editor.
struct CardContentArgs {
  std::optional<CardModel> card;  // none: the new-card row
  std::function<void()> onRemove, onEdit, onPaste;
  bool editing = false;
  ContentEdit::UpdateAction onUpdate;
  ui::TextEditingController* controller = nullptr;  // the page's, for the edited row
};

ui::WidgetPtr cardContent(ui::BuildContext& context, CardContentArgs a) {
  const ui::ThemeData& theme = ui::Theme::of(context);
  if (a.editing || !a.card) {
    const ui::Key key = ui::Key::value(a.card ? "edit:" + a.card->id() : std::string("edit:"));
    return ui::make<ContentEdit>({.card = a.card,
                                  .stretch = true,
                                  .onUpdate = std::move(a.onUpdate),
                                  .controller = a.controller,
                                  .key = key});
  }
  // Only a text card is edited in place; every kind pastes.
  std::function<void()> onTap = a.card->type() == CardType::text ? a.onEdit : nullptr;
  return ui::make<ContentCard>(
      {.child = ui::make<ui::GestureDetector>({.child = ui::text(a.card->content()),
                                               .on_tap = std::move(onTap),
                                               .on_double_tap = a.onPaste}),
       .topRight = a.onRemove ? ui::make<SmallIconButton>({.icon = ui::Icons::close,
                                                           .onPressed = a.onRemove,
                                                           .color = theme.hint_color})
                              : nullptr,
       .stretch = true});
}

class CreateCardFragmentState : public ui::State<CreateCardFragment> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    CommonLibraryExt::loadTmpCardList(
        lib(),
        [this](std::vector<CardModel> cards, int64_t total) {
          list_.emplace(0, kCardPageSize, total, std::move(cards));
        },
        0);
    // Kept for the page's life; the handler reads whatever list is current.
    pasteboard_ = wm().listenPasteboard([this](const std::string& event) { onCaptured(event); });
    // What is typed in a row is stored the moment the window is told to close.
    windowEvents_ = wm().listenWindow([this](const std::string& event) {
      if (event == "close") commitOpenEdit();
    });
  }

  void dispose() override {
    if (pasteboard_) pasteboard_();
    if (windowEvents_) windowEvents_();
    if (rescroll_) context().owner()->scheduler->cancel_timer(rescroll_);
    // Torn down without a "close" (the program quits): the open edit is stored all the same.
    if (editing_) storeOpenEdit();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    return ui::make<ui::Scaffold>({.body = body(context), .bottom_bar = bottomBar(context)});
  }

 private:
  CommonLibrary& lib() { return bridge_->defaultCommonLibrary(); }
  WindowManager wm() { return bridge_->windowManager(); }
  ui::AnimatedListState* animatedList() { return ui::AnimatedList::of(listKey_); }
  bool editingNew() const { return editing_ && editing_->empty(); }
  bool hasCards() const { return list_ && !list_->items().empty(); }

  // ---- the rows ----

  ui::WidgetPtr body(ui::BuildContext& context) {
    if (!list_) return ui::center(ui::make<ui::CircularProgressIndicator>({}));
    ui::WidgetPtr shown;
    if (!hasCards()) {
      // A fresh list key whenever the list appears again, so that a list still fading out
      // never shares it.
      listKey_ = ui::GlobalKey("cards");
      shown = ui::make<ui::Align>({.alignment = ui::Alignment::top_left(),
                                   .child = ui::make<ui::AnimatedSwitcher>(
                                       {.child = editingNew() ? newCardRow(false) : prompt(context),
                                        .duration_us = 200'000}),
                                   .key = ui::Key::value("empty")});
    } else {
      const int rows = static_cast<int>(list_->items().size()) + (editingNew() ? 1 : 0);
      shown = ui::make<ui::AnimatedList>(
          {.item_builder = [this](ui::BuildContext& c, int index,
                                  const ui::AnimationController&) { return row(c, index); },
           .initial_item_count = rows,
           .controller = &scroll_,
           .key = listKey_});
    }
    return ui::make<ui::AnimatedSwitcher>({.child = shown, .duration_us = 200'000});
  }

  ui::WidgetPtr prompt(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::all(16),
         .child = ui::row(
             {.children = {ui::text(std::string(texts.copyOr)),
                           ui::make<ui::GestureDetector>(
                               {.child = ui::make<ui::Padding>(
                                    {.padding = ui::EdgeInsets::symmetric(4, 0),
                                     .child = ui::text(
                                         std::string(texts.edit),
                                         ui::TextStyle{.color = theme.color_scheme.primary})}),
                                .on_tap = [this] { startNewCard(); }}),
                           ui::text(std::string(texts.toCreateCard))},
              .main_axis_size = ui::MainAxisSize::kMin,
              .cross_axis_alignment = ui::CrossAxisAlignment::kBaseline}),
         .key = ui::Key::value("prompt")});
  }

  ui::WidgetPtr newCardRow(bool inList) {
    // The page keeps the new card's text: the row is made anew when the first capture turns the
    // prompt into the list.
    ui::WidgetPtr editor = ui::make<ContentEdit>(
        {.stretch = inList,
         .onUpdate = [this](std::optional<CardModel> card) { onCardUpdate("", std::move(card)); },
         .controller = &editText_,
         .key = ui::Key::value("new card")});
    return editor;
  }

  ui::WidgetPtr row(ui::BuildContext& context, int index) {
    const auto& items = list_->items();
    if (index < static_cast<int>(items.size())) {
      const CardModel& card = items[index];
      const std::string id = card.id();
      return cardContent(context, {.card = card,
                                   .onRemove = [this, id] { removeCard(id); },
                                   .onEdit = [this, id] { startEdit(id); },
                                   .onPaste = [this, id] { wm().pasteCard(id); },
                                   .editing = editing_ == id,
                                   .onUpdate =
                                       [this, id](std::optional<CardModel> changed) {
                                         onCardUpdate(id, std::move(changed));
                                       },
                                   .controller = &editText_});
    }
    if (index == static_cast<int>(items.size()) && editingNew()) return newCardRow(true);
    return ui::SizedBox::shrink();
  }

  // A row that leaves shows the card it showed while it shrinks.
  ui::AnimatedList::RemovedItemBuilder leaving(std::optional<CardModel> card) {
    return [card](ui::BuildContext& c, const ui::AnimationController&) {
      return card ? cardContent(c, {.card = card}) : ui::SizedBox::shrink();
    };
  }

  // ---- bottom bar ----

  ui::WidgetPtr bottomBar(ui::BuildContext& context) {
    const AppLocalizations& texts = *AppLocalizations::of(context);
    const ui::ThemeData& theme = ui::Theme::of(context);
    const bool filled = hasCards();
    const ui::Color error = theme.color_scheme.error;
    std::function<void()> onClear, onAdd, onSave;
    if (filled) {
      onClear = [this] { clear(); };
      onSave = [this] { save(); };
    }
    if (!editing_) onAdd = [this] { startNewCard(); };
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::symmetric(12, 6),
         .child = ui::row(
             {.children =
                  {ui::text(texts.records(list_ ? list_->count() : 0)),
                   ui::make<ui::SizedBox>({.width = 8}),
                   ui::make<ui::TextButton>(
                       {.child = ui::text(std::string(texts.clear)),
                        .on_pressed = onClear,
                        .icon = ui::make<ui::Icon>(
                            {.icon = ui::Icons::playlist_remove, .size = 18, .color = error}),
                        .foreground_color = error}),
                   ui::spacer(),
                   ui::make<ui::IconButton>(
                       {.icon = ui::make<ui::Icon>({.icon = ui::Icons::add}), .on_pressed = onAdd}),
                   ui::make<ui::TextButton>(
                       {.child = ui::text(std::string(texts.save)), .on_pressed = onSave})},
              .cross_axis_alignment = ui::CrossAxisAlignment::kBaseline})});
  }

  // ---- actions ----

  void onCaptured(const std::string& event) {
    const std::vector<std::string_view> parts = splitText(event, ":");
    if (!list_) return;
    // A bare id or "<id>:card" names a card; tag and app notices do not concern this page.
    if (parts.size() > 1 && parts.back() != "card") return;
    const std::string id(parts.front());
    std::optional<CardModel> captured;
    CommonLibraryExt::loadCard(lib(), id, [&](const CardModel& card) { captured.emplace(card); },
                               {.maxContentLength = kCardPreviewLength});
    if (captured && !mergesAsText(*captured)) {
      // A picture, a file or anything else without text has no place in the merged text: it is
      // kept as an ordinary card, which the panel shows.
      if (CommonLibraryExt::keepAsCard(lib(), id)) wm().notifyDataChanged(id);
    } else if (captured) {
      std::vector<CardModel> items = list_->items();
      items.push_back(*captured);
      const int index = static_cast<int>(items.size()) - 1;
      set_state(
          [&] { list_ = list_->copy({.count = list_->count() + 1, .items = std::move(items)}); });
      if (auto* animated = animatedList()) animated->insert_item(index, CreateCardFragment::kRowUs);
    }
    scrollToEnd();
  }

  void scrollToEnd() {
    if (!scroll_.has_clients()) return;
    scroll_.animate_to(scroll_.max_scroll_extent(), CreateCardFragment::kScrollUs);
    ui::FrameScheduler& scheduler = *context().owner()->scheduler;
    if (rescroll_) scheduler.cancel_timer(rescroll_);
    // The new row is still growing while the first scroll runs; look again once it has grown.
    rescroll_ = scheduler.start_timer(
        CreateCardFragment::kScrollUs + CreateCardFragment::kRescrollDelayUs, false, [this] {
          rescroll_ = 0;
          if (scroll_.has_clients() && scroll_.offset() < scroll_.max_scroll_extent()) {
            scroll_.animate_to(scroll_.max_scroll_extent(), CreateCardFragment::kScrollUs);
          }
        });
  }

  static bool mergesAsText(const CardModel& card) {
    const CardType type = card.type();
    return !card.content().empty() && type != CardType::image && type != CardType::file &&
           type != CardType::dir;
  }

  // The prompt's "Edit" link also works while the marker still names a cleared card.
  void startNewCard() {
    commitOpenEdit();
    editText_.clear();
    const int at = list_ ? static_cast<int>(list_->items().size()) : 0;
    set_state([this] { editing_ = ""; });
    if (auto* animated = animatedList(); animated && hasCards()) animated->insert_item(at);
  }

  // A tap on a text card while another row is edited ends that edit as its check button would.
  void startEdit(const std::string& id) {
    if (editing_ == id) return;
    commitOpenEdit();
    set_state([this, &id] { editing_ = id; });
  }

  // Stores the open row's text: a new temporary card, or the edited card's new content. None when
  // nothing was stored (an empty new text, an unchanged or vanished card).
  std::optional<CardModel> storeOpenEdit() {
    std::optional<CardModel> held;
    if (!editing_->empty()) {
      CommonLibraryExt::loadCard(lib(), *editing_, [&](const CardModel& c) { held.emplace(c); });
      if (!held) return std::nullopt;
    }
    return storeRowEdit(lib(), held, editText_.text());
  }

  void commitOpenEdit() {
    if (!editing_) return;
    const std::string marker = *editing_;
    onCardUpdate(marker, storeOpenEdit());
  }

  void onCardUpdate(const std::string& marker, std::optional<CardModel> card) {
    if (!list_) return;
    editText_.clear();
    if (card) {
      std::vector<CardModel> items = list_->items();
      int64_t count = list_->count();
      bool replaced = false;
      for (auto& item : items) {
        if (item.id() == card->id()) {
          item = *card;
          replaced = true;
        }
      }
      // The new-card row becomes the new card's row; any other new card gets a row of its own.
      const bool grows = !replaced && !marker.empty() && hasCards();
      if (!replaced) {
        items.push_back(*card);
        ++count;
      }
      const int64_t size = static_cast<int64_t>(items.size());
      const int index = static_cast<int>(size) - 1;
      set_state([&] {
        list_ = CardList(0, size, count, std::move(items));
        editing_.reset();
      });
      if (auto* animated = animatedList(); animated && grows) animated->insert_item(index);
      return;
    }
    const bool newRowInList = marker.empty() && editingNew() && hasCards();
    const int at = static_cast<int>(list_->items().size());
    set_state([this] { editing_.reset(); });
    if (auto* animated = animatedList(); animated && newRowInList) {
      animated->remove_item(at, leaving(std::nullopt));
    }
  }

  void removeCard(const std::string& id) {
    CommonLibraryExt::removeCard(lib(), id);
    std::vector<CardModel> items = list_->items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].id() != id) continue;
      CardModel removed = items[i];
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      const int64_t size = static_cast<int64_t>(items.size());
      set_state([&] { list_ = CardList(0, size, list_->count() - 1, std::move(items)); });
      if (auto* animated = animatedList()) {
        animated->remove_item(static_cast<int>(i), leaving(removed), CreateCardFragment::kRowUs);
      }
      return;
    }
  }

  void clear() {
    CommonLibraryExt::removeTmpCard(lib());
    if (auto* animated = animatedList()) {
      for (int i = animated->item_count() - 1; i >= 0; --i) {
        const auto& items = list_->items();
        animated->remove_item(
            i,
            leaving(i < static_cast<int>(items.size()) ? std::optional(items[i]) : std::nullopt));
      }
    }
    set_state([this] { list_ = CardList(); });
  }

  void save() {
    // What the open row holds belongs in the merged card.
    commitOpenEdit();
    const std::optional<std::string> merged =
        CommonLibraryExt::mergeTmpCard(lib(), widget().args.tagId);
    // A failed merge leaves every temporary card where it is.
    if (!merged) return;
    wm().notifyDataChanged(*merged);
    wm().hideWindow();
  }

  DataBridge* bridge_ = nullptr;
  std::optional<CardList> list_;
  // None: nothing is edited; empty: the new-card row; else the id of the card being edited.
  std::optional<std::string> editing_;
  ui::ScrollController scroll_;
  ui::GlobalKey listKey_{"cards"};
  // The text of the edited row (the new card or an existing one); only one row is edited at once.
  ui::TextEditingController editText_;
  EventStream::Cancel pasteboard_;
  EventStream::Cancel windowEvents_;
  ui::FrameScheduler::TimerId rescroll_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> CreateCardFragment::create_state() const {
  return std::make_unique<CreateCardFragmentState>();
}

ui::WidgetPtr makeCreateCardFragment(const std::optional<std::string>& tagId) {
  return ui::make<CreateCardFragment>({.tagId = tagId});
}

}  // namespace velmora::app
