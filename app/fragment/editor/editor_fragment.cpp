#include "fragment/editor/editor_fragment.h"

#include <string_view>

#include "channel/window_manager.h"
#include "fragment/card/library_ext.h"
#include "fragment/editor/library_ext.h"
#include "hook/data_bridge_scope.h"
#include "l10n/app_localizations.h"
#include "ui/controls/circular_progress_indicator.h"
#include "ui/editing/text_editing_controller.h"
#include "ui/editing/text_field.h"
#include "ui/theme/theme.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {
namespace {

constexpr std::string_view kPathChanged = "pathChanged:";
constexpr std::string_view kEditorRoute = "editor/";

// The card id of a reused window's new route ("editor/<id>"), or none for any other route.
std::optional<std::string> editedCardOf(std::string_view route) {
  if (!route.starts_with(kEditorRoute)) return std::nullopt;
  route.remove_prefix(kEditorRoute.size());
  route = route.substr(0, route.find('/'));
  if (route.empty()) return std::nullopt;
  return std::string(route);
}

class EditorFragmentState : public ui::State<EditorFragment> {
 public:
  void init_state() override {
    bridge_ = &DataBridgeScope::of(context());
    if (const auto& id = widget().args.cardId) load(*id);
    // The text is written the moment the window is told to close: the page may be dropped only
    // as the window goes, or (when the program quits) never drawn again.
    cancel_ = bridge_->windowManager().listenWindow([this](const std::string& event) {
      if (event == "close") {
        save();
      } else if (event.starts_with(kPathChanged)) {
        const auto next = editedCardOf(std::string_view(event).substr(kPathChanged.size()));
        if (next && (!card_ || card_->id() != *next)) {
          save();
          set_state([this] { card_.reset(); });
          load(*next);
        }
      }
    });
  }

  void dispose() override {
    if (cancel_) cancel_();
    save();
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
  void load(const std::string& id) {
    CommonLibraryExt::loadCard(bridge_->defaultCommonLibrary(), id, [this](const CardModel& card) {
      set_state([&] { card_.emplace(card); });
      // Another card's text starts with the caret at its start, as the first one did.
      controller_.set_value({.text = card.content()});
    });
  }

  // Writes a changed text once; the panel hears of it only when it was stored.
  void save() {
    if (!card_ || controller_.text() == card_->content()) return;
    const std::string text = controller_.text();
    const std::string id = card_->id();
    // Whatever the outcome, this text is not written twice.
    card_.emplace(card_->copy({.content = text}));
    if (!CommonLibraryExt::updateCardContent(bridge_->defaultCommonLibrary(), id, text)) return;
    bridge_->windowManager().notifyDataChanged(id);
  }

  DataBridge* bridge_ = nullptr;
  std::optional<CardModel> card_;
  ui::TextEditingController controller_;
  EventStream::Cancel cancel_;
};

}  // namespace

std::unique_ptr<ui::StateBase> EditorFragment::create_state() const {
  return std::make_unique<EditorFragmentState>();
}

ui::WidgetPtr makeEditorFragment(const std::optional<std::string>& cardId) {
  // The navigator gives the field its editing menu on a right click.
  return ui::make<ui::Navigator>({.home = [cardId](ui::BuildContext&) {
    return ui::make<EditorFragment>({.cardId = cardId});
  }});
}

}  // namespace velmora::app
