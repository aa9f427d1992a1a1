#include "fragment/editor/editor_fragment.h"

#include "fragment/card/library_ext.h"
#include "fragment/editor/library_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"

namespace velmora::app {
namespace {

class EditorFragmentState : public ui::State<EditorFragment> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    // The id is read once: a later route of a reused window keeps this card.
    if (const auto& id = widget().args.cardId) {
      CommonLibraryExt::loadCard(bridge_->defaultCommonLibrary(), *id,
                                 [this](const CardModel& card) {
                                   card_.emplace(card);
                                   controller_.set_text(card.content());
                                 });
    }
  }

  void dispose() override {
    if (!card_ || controller_.text() == card_->content()) return;
    CommonLibraryExt::updateCardContent(bridge_->defaultCommonLibrary(), card_->id(),
                                        controller_.text());
    // Sent whatever the write answered, so the panel reloads what is really stored.
    bridge_->windowManager().notifyDataChanged(card_->id());
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    if (!card_) return ui::center(ui::make<ui::CircularProgressIndicator>({}));
    const ui::ThemeData& theme = ui::Theme::of(context);
    const AppLocalizations* texts = AppLocalizations::of(context);
    ui::InputDecoration decoration =
        ui::InputDecoration::collapsed(texts ? std::string(texts->cardTextContent) : "");
    decoration.hint_style = ui::TextStyle{.color = theme.hint_color};
    return ui::make<ui::Padding>(
        {.padding = ui::EdgeInsets::symmetric(16, 20),
         .child = ui::make<ui::TextField>({.controller = &controller_,
                                           .decoration = std::move(decoration),
                                           .style = theme.text_theme.body_medium,
                                           .max_lines = 0,
                                           .expands = true,
                                           .autofocus = true,
                                           .debug_label = "editor"})});
  }

 private:
  DataBridge* bridge_ = nullptr;
  std::optional<CardModel> card_;
  ui::TextEditingController controller_;
};

}  // namespace

std::unique_ptr<ui::StateBase> EditorFragment::create_state() const {
  return std::make_unique<EditorFragmentState>();
}

ui::WidgetPtr makeEditorFragment(const std::optional<std::string>& cardId) {
  return ui::make<EditorFragment>({.cardId = cardId});
}

}  // namespace velmora::app
