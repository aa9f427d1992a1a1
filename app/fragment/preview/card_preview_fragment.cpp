/*
 * Shows one card at a larger size. On init, and whenever the card id or cards directory changes,
 * load asks the common library for the card and fills card_, picture_ and raw_ from its callbacks.
 * Build reads that state: content picks a picture, rendered HTML or plain text, and build stacks
 * it under an optional close button inside a rounded box sized to a share of its parent. Space
 * pops the enclosing route when one can be popped.
 */
#include "fragment/preview/card_preview_fragment.h"

#include "ext/local_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "channel/url_launcher.h"
#include "fragment/card/library_ext.h"
#include "fragment/preview/content_ext.h"
#include "hook/data_bridge_scope.h"
#include "html/core/core_html_widget.h"
#include "l10n/app_localizations.h"
#include "ui/controls/icon_button.h"
#include "ui/controls/text_button.h"
#include "ui/foundation/ui_error.h"
#include "ui/icons/icon.h"
#include "ui/services/keyboard_key.h"
#include "ui/theme/theme.h"
#include "ui/widgets/focus_widgets.h"
#include "ui/widgets/image_widgets.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/paint_widgets.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text_widgets.h"

namespace velmora::app {
namespace {

// Corner radius of the rounded clip around the preview.
constexpr double kRadius = 10;
// Fraction of the parent's width and height the preview takes; at 0.6, a 400 by 300 window gives
// 240 by 180.
constexpr double kShare = 0.6;

}  // namespace

std::unique_ptr<ui::StateBase> CardPreviewFragment::create_state() const {
  return std::make_unique<CardPreviewFragmentState>();
}

ui::WidgetPtr CardPreviewFragment::page(const std::optional<std::string>& cardId) {
  // A route without a card id gets an empty box instead of a preview.
  if (!cardId) return ui::SizedBox::shrink();
  return ui::make<CardPreviewFragment>({.cardId = *cardId});
}

ui::WidgetPtr CardPreviewFragment::buildHtmlBody(const ByteBuffer& raw,
                                                 const AppLocalizations& texts,
                                                 const std::optional<std::string>& sourceUrl,
                                                 const UrlLauncher& launcher,
                                                 const std::function<void()>& onClose,
                                                 const std::optional<std::string>& cardsFolder) {
  // The markup is either the header's fragment range or the text from its first "<", and header
  // holds keys such as "SourceURL".
  auto [markup, header] = ContentExt::parseHtmlContent(raw.bytes());
  // The card's own address, else the header's; an empty one is none.
  std::string source = sourceUrl.value_or("");
  if (source.empty()) {
    if (auto it = header.find("SourceURL"); it != header.end()) source = it->second;
  }

  ui::WidgetPtr sourceLine;
  if (source.empty()) {
    sourceLine = ui::make<ui::SizedBox>({.height = 20});
  } else {
    std::function<void()> open;
    // The address comes from whatever program was copied from: only a web page is opened.
    if (UrlLauncher::isWebAddress(source)) {
      // The launcher, the close action and the address are captured by value, so the action does
      // not depend on these parameters once they go out of scope.
      open = [launcher, onClose, address = source] {
        // The close action runs before the launch; the tests check that no launch has happened yet
        // when it runs.
        if (onClose) onClose();
        launcher.launchWeb(address);
      };
    }
    sourceLine = ui::row(
        {.children = {ui::text(std::string(texts.sourceUrl)),
                      ui::make<ui::Flexible>(
                          {.child = ui::make<ui::TextButton>(
                               {.child = ui::text(source), .on_pressed = std::move(open)})})},
         .main_axis_size = ui::MainAxisSize::kMin});
  }
  // The column is the source line (or a 20-high gap when there is no address), a 10-high gap, then
  // the markup rendered with the cards folder.
  return ui::column({.children = {sourceLine, ui::make<ui::SizedBox>({.height = 10}),
                                  ui::make<html::HtmlWidget>(
                                      {.html = std::move(markup), .cardsFolder = cardsFolder})},
                     .main_axis_size = ui::MainAxisSize::kMin,
                     .cross_axis_alignment = ui::CrossAxisAlignment::kStart});
}

void CardPreviewFragmentState::init_state() {
  load();
}

void CardPreviewFragmentState::did_update_widget(const ui::Widget& old) {
  const auto& was = static_cast<const CardPreviewFragment&>(old).args;
  // All three fields are cleared before reloading because load's callbacks do not always set each
  // one; without this, a new card could show the old card's picture or bytes.
  if (was.cardId != widget().args.cardId || was.cardDataPath != widget().args.cardDataPath) {
    card_.reset();
    picture_.reset();
    raw_.reset();
    load();
  }
}

void CardPreviewFragmentState::load() {
  const auto& a = widget().args;
  CommonLibrary& lib = DataBridgeScope::of(context()).defaultCommonLibrary();
  LoadCardOptions options;
  // Bytes that come with the card are kept as raw_; a call with no bytes leaves raw_ unchanged.
  options.dataOnLoad = [this](std::optional<ByteBuffer> bytes) {
    // A card whose payload is a file brings no bytes here; what was read from the file stays.
    if (bytes) raw_ = std::move(bytes);
  };
  CommonLibraryExt::loadCard(
      lib, a.cardId,
      [this, &a](const CardModel& card) {
        std::optional<std::filesystem::path> payload;
        // A payload file is looked for only when both the cards directory and the card's file key
        // are known, at directory + "/" + key.
        if (a.cardDataPath && card.fileKey()) {
          std::error_code ec;
          auto path = utf8Path(*a.cardDataPath + "/" + *card.fileKey());
          // The error_code overload makes an unreadable or missing path count as no file rather
          // than throw.
          if (std::filesystem::is_regular_file(path, ec)) payload = std::move(path);
        }
        std::shared_ptr<const ui::ImageProvider> picture;
        // Inline image bytes take precedence; only an image card without them falls back to its
        // payload file.
        if (card.image() && !card.image()->empty()) {
          picture = std::make_shared<ui::MemoryImage>(
              std::make_shared<const std::vector<uint8_t>>(card.image()->vector()));
        } else if (card.type() == CardType::image && payload) {
          const std::u8string u8 = payload->u8string();
          // The UTF-8 path is copied byte for byte into a plain string for FileImage.
          picture = std::make_shared<ui::FileImage>(std::string(u8.begin(), u8.end()));
        }
        card_ = card;
        picture_ = picture;
        // A text card with a payload file and no picture gets its bytes from the file, which is
        // how an HTML card kept in a file can render.
        if (!picture && payload && card.type() == CardType::text) raw_ = readWholeFile(*payload);
      },
      options);
}

ui::WidgetPtr CardPreviewFragmentState::content(ui::BuildContext& context) {
  // A picture takes precedence over any text, so an image card never shows its content text while
  // its picture is set.
  if (picture_) return ui::make<ui::ImageView>({.image = picture_, .fit = ui::BoxFit::kContain});
  // Until the card arrives, or when the id matches no card, the preview is empty.
  if (!card_) return ui::SizedBox::shrink();
  ui::WidgetPtr body;
  // Markup is rendered only for a text card in an HTML format whose bytes are present; every other
  // case shows the card's content text.
  if (card_->type() == CardType::text && CardFormat::isHtml(card_->format()) && raw_) {
    const AppLocalizations* texts = AppLocalizations::of(context);
    if (texts == nullptr) {
      throw ui::UiError("CardPreviewFragment needs an AppLocalizationsScope above it");
    }
    body = CardPreviewFragment::buildHtmlBody(*raw_, *texts, card_->sourceUrl(),
                                              DataBridgeScope::of(context).urlLauncher(),
                                              widget().args.onClose, widget().args.cardDataPath);
  } else {
    body = ui::text(card_->content());
  }
  // The controller lets a "#id" link of the markup scroll its anchor into view.
  return ui::single_child_scroll_view(
      {.controller = &scroll_,
       .child = ui::make<ui::Padding>({.padding = ui::EdgeInsets::all(10), .child = body})});
}

ui::WidgetPtr CardPreviewFragmentState::build(ui::BuildContext& context) {
  const ui::ThemeData& theme = ui::Theme::of(context);
  // The content fills the whole stack; the close button, when present, is laid over its top right
  // corner.
  std::vector<ui::WidgetPtr> layers{ui::Positioned::fill(content(context))};
  if (widget().args.onClose) {
    layers.push_back(ui::make<ui::Positioned>(
        {.top = 0,
         .right = 0,
         .child = ui::make<ui::IconButton>({.icon = ui::make<ui::Icon>({.icon = ui::Icons::close}),
                                            .on_pressed = widget().args.onClose})}));
  }
  auto onKey = [this](ui::FocusNode&, const ui::KeyEvent& e) {
    // Other keys are reported as ignored so they pass on to other handlers.
    if (e.logical != ui::keys::kSpace) return ui::KeyEventResult::kIgnored;
    // Only the key-down phase pops, but every phase of Space is reported as handled, so a window
    // page also consumes the key-up.
    if (e.phase == ui::KeyPhase::kDown) {
      // The panel's dialog closes; a preview window's page has no route under it to go back to.
      auto* nav = this->context().find_ancestor_state_of_type<ui::NavigatorState>();
      // The pop happens only when the navigator can pop, which leaves a window page as its only
      // route in place.
      if (nav != nullptr && nav->can_pop()) nav->pop();
    }
    return ui::KeyEventResult::kHandled;
  };
  return ui::make<ui::FractionallySizedBox>(
      {.width_factor = kShare,
       .height_factor = kShare,
       .child = ui::make<ui::Focus>(
           {.child = ui::make<ui::ClipRRect>(
                {.border_radius = ui::BorderRadius::circular(kRadius),
                 .child = ui::make<ui::Container>(
                     {.child = ui::make<ui::Stack>({.children = std::move(layers)}),
                      .color = theme.dialog_background})}),
            .autofocus = true,
            .on_key_event = onKey,
            .debug_label = "card preview"})});
}

}  // namespace velmora::app
