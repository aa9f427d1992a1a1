/*
 * Edits the text of one row. On creation the state reloads the given card from the common library
 * and fills the controller with its content. The check button passes the controller's text to
 * storeRowEdit, then hands the outcome to onUpdate.
 */
#include "fragment/create/content_edit.h"

#include <string>

#include "ext/utf8_text.h"
#include "fragment/card/library_ext.h"
#include "fragment/create/content_card.h"
#include "fragment/create/library_ext.h"
#include "fragment/create/small_icon_button.h"
#include "fragment/editor/library_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/icons/icon_data.h"
#include "ui/theme/theme.h"

namespace velmora::app {
namespace {

// The list shows at most the first 300 UTF-16 units of a text, marked as cut.
std::string listedContent(const std::string& text) {
  // Length is counted in UTF-16 units, so a character outside the basic plane counts as two. A
  // text exactly kCardPreviewLength long comes back unchanged; one unit longer gets the prefix
  // plus "...".
  if (utf16Length(text) <= kCardPreviewLength) return text;
  return utf16Prefix(text, kCardPreviewLength) + "...";
}

class ContentEditState : public ui::State<ContentEdit> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    if (const auto& card = widget().args.card) {
      // held_ starts as the given card. set_text then reads held_, so it shows the reloaded
      // content if the callback replaced it, and the given content otherwise.
      held_.emplace(*card);
      CommonLibraryExt::loadCard(bridge_->defaultCommonLibrary(), card->id(),
                                 [this](const CardModel& whole) { held_.emplace(whole); });
      controller().set_text(held_->content());
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    // Without localizations the placeholder falls back to an empty string.
    const AppLocalizations* texts = AppLocalizations::of(context);
    ui::InputDecoration decoration =
        ui::InputDecoration::collapsed(texts ? std::string(texts->editTextContent) : "");
    return ui::make<ContentCard>(
        {.child = ui::make<ui::TextField>({.controller = &controller(),
                                           .decoration = std::move(decoration),
                                           .style = theme.text_theme.body_medium,
                                           .max_lines = 0,
                                           .autofocus = true,
                                           .debug_label = "card text"}),
         .bottomRight = ui::make<SmallIconButton>(
             {.icon = ui::Icons::check, .onPressed = [this] { finish(); }}),
         .stretch = widget().args.stretch});
  }

 private:
  // Every read and write of the text goes through here, so init_state and finish use the same
  // controller.
  ui::TextEditingController& controller() {
    return widget().args.controller ? *widget().args.controller : own_;
  }

  void finish() {
    // The handler is taken before anything is stored, and it is only called when it is set.
    const ContentEdit::UpdateAction onUpdate = widget().args.onUpdate;
    std::optional<CardModel> outcome =
        storeRowEdit(bridge_->defaultCommonLibrary(), held_, controller().text());
    if (onUpdate) onUpdate(std::move(outcome));
  }

  // This is set in init_state; finish depends on it.
  DataBridge* bridge_ = nullptr;
  std::optional<CardModel> held_;
  ui::TextEditingController own_;
};

}  // namespace

// Traces: held none with "" stores nothing; held none with "abc" yields the card createTmpCard
// reports, uncut. A held card with content "abc" and text "abc" stores nothing; text "abd" updates
// the card.
std::optional<CardModel> storeRowEdit(CommonLibrary& lib, const std::optional<CardModel>& held,
                                      const std::string& text) {
  std::optional<CardModel> outcome;
  if (!held) {
    if (!text.empty()) {
      CommonLibraryExt::createTmpCard(lib, text,
                                      [&](const CardModel& card) { outcome.emplace(card); });
    }
  } else if (text != held->content()) {
    // A text that was not stored is not shown as if it were.
    if (CommonLibraryExt::updateCardContent(lib, held->id(), text)) {
      // Only the content changes in the copy, and only after the update succeeds.
      outcome.emplace(held->copy({.content = listedContent(text)}));
    }
  }
  return outcome;
}

std::unique_ptr<ui::StateBase> ContentEdit::create_state() const {
  return std::make_unique<ContentEditState>();
}

}  // namespace velmora::app
