/*
 * Turns the host's card menu answers into actions and carries them out. openCardContext asks the
 * host for the menu, with flags from cardEditable and cardOpenable. It maps the text answer
 * through parseCardMenuAnswer. The caller then hands the item to applyCardAction. That routes
 * paste, edit and open requests to the window manager or launcher, removal and creation to the
 * storage library, and preview to a dialog. The items it leaves to the caller fall through with no
 * effect.
 */
#include "fragment/card/card_action.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "component/card/card_ext.h"
#include "entry/my_app.h"
#include "ext/utf8_text.h"
#include "fragment/card/library_ext.h"
#include "fragment/preview/card_preview_fragment.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/navigator.h"

namespace velmora::app {

std::optional<std::string> applyCardAction(const WindowManager& windows, const CardModel& card,
                                           CardMenuItem item,
                                           const std::optional<std::string>& cardDataPath,
                                           ui::BuildContext* context, CommonLibrary& library,
                                           const std::optional<std::string>& tagId,
                                           const std::function<void(const CardModel&)>& onCreate,
                                           const UrlLauncher* launcher) {
  switch (item) {
    case CardMenuItem::paste:
      windows.pasteCard(card.id());
      return std::nullopt;
    case CardMenuItem::pasteText:
      windows.pasteCard(card.id(), {.plainText = true});
      return std::nullopt;
    // The card goes onto the pasteboard with apply turned off, rather than being pasted in place.
    case CardMenuItem::applyPasteboard:
      windows.pasteCard(card.id(), {.apply = false});
      return std::nullopt;
    case CardMenuItem::preview:
      // With no context there is nowhere to open the preview dialog, so nothing happens.
      if (context) {
        const std::string id = card.id();
        popContent(*context, [id, cardDataPath](ui::BuildContext& dialog) {
          // The preview closes by popping the navigator of the dialog's own context, not the
          // list's.
          ui::BuildContext* at = &dialog;
          return ui::make<CardPreviewFragment>({.cardId = id,
                                                .cardDataPath = cardDataPath,
                                                .onClose = [at] { ui::Navigator::of(*at).pop(); }});
        });
      }
      return std::nullopt;
    case CardMenuItem::edit:
      windows.openCardEditWindow(card.id());
      return std::nullopt;
    case CardMenuItem::remove:
      // Only a removal the library confirms hands the id back, so the list drops the card just
      // when storage marked it removed.
      if (CommonLibraryExt::markCardRemoved(library, card.id())) return card.id();
      return std::nullopt;
    case CardMenuItem::open:
      if (launcher) CardExt::launch(card, *launcher, &library, cardDataPath);
      return std::nullopt;
    case CardMenuItem::insertCard: {
      std::optional<int32_t> sort;
      // Outside a tag the card's own sort value is the position; inside one the library answers
      // the card's position in that tag, which may be none.
      if (!tagId) {
        sort = static_cast<int32_t>(card.sort());
      } else {
        sort = CommonLibraryExt::getCardSortInTag(library, card.id(), *tagId);
      }
      // Without a position (the library lacks the call) no card is made at a guessed place.
      if (sort) {
        CommonLibraryExt::createCard(
            library,
            [&](const CardModel& created) {
              if (onCreate) onCreate(created);
            },
            *sort, tagId);
      }
      return std::nullopt;
    }
    // These items need the caller's UI, such as a rename field, a hotkey editor, or tag and alarm
    // choices, so nothing is done here.
    case CardMenuItem::rename:
    case CardMenuItem::hotkey:
    case CardMenuItem::setTag:
    case CardMenuItem::copyWithTag:
    case CardMenuItem::setAlarm:
    case CardMenuItem::cleanAlarm:
      return std::nullopt;
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return std::nullopt;
}

std::optional<CardMenuResult> parseCardMenuAnswer(const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  // These are answers that carry no argument; setTag and copyWithTag take one after a colon and
  // are parsed below, and cleanAlarm has no word here.
  static const std::map<std::string_view, CardMenuItem> kWords = {
      {"open", CardMenuItem::open},
      {"remove", CardMenuItem::remove},
      {"paste", CardMenuItem::paste},
      {"rename", CardMenuItem::rename},
      {"insertCard", CardMenuItem::insertCard},
      {"applyPasteboard", CardMenuItem::applyPasteboard},
      {"pasteText", CardMenuItem::pasteText},
      {"hotkey", CardMenuItem::hotkey},
      {"preview", CardMenuItem::preview},
      {"edit", CardMenuItem::edit},
      {"setAlarm", CardMenuItem::setAlarm},
  };
  if (auto it = kWords.find(*answer); it != kWords.end()) return CardMenuResult{it->second, {}};
  const std::string_view text = *answer;
  // For example, "copyWithTag:abc:x" gives the head "copyWithTag" and the rest "abc:x", cut at its
  // next colon to "abc". Without any colon, as in "setTag", the head is the whole text and there
  // is no second part.
  const size_t colon = text.find(':');
  const std::string_view head = text.substr(0, colon);
  std::optional<std::string> second;
  if (colon != std::string_view::npos) {
    std::string_view rest = text.substr(colon + 1);
    rest = rest.substr(0, rest.find(':'));
    // "setTag:" names no tag, as "setTag" does.
    if (!rest.empty()) second = std::string(rest);
  }
  if (head == "setTag") return CardMenuResult{CardMenuItem::setTag, second};
  // copyWithTag needs a tag, so a bare "copyWithTag" or "copyWithTag:" answers none, while setTag
  // without a tag is still a setTag result.
  if (head == "copyWithTag" && second) return CardMenuResult{CardMenuItem::copyWithTag, second};
  return std::nullopt;
}

bool cardEditable(const CardModel& card) {
  // The check ignores case, so a format of "Text/Plain" is editable as well.
  return asciiLower(card.format()).starts_with("text/");
}

bool cardOpenable(const CardModel& card) {
  const std::string format = asciiLower(card.format());
  return format.ends_with("/uri") || card.sourceUrl().has_value() || format.ends_with("/html") ||
         card.type() == CardType::file || card.type() == CardType::dir;
}

Pending<std::optional<CardMenuResult>> openCardContext(const WindowManager& windows,
                                                       const CardModel& card,
                                                       ui::BuildContext& context,
                                                       ui::Offset position) {
  const auto* media = context.get_inherited<ui::MediaQuery>();
  // Without a MediaQuery above the context, the host is told a ratio of 1.
  const double ratio = media ? media->data.device_pixel_ratio : 1.0;
  return windows
      .openCardContextMenu({position.dx, position.dy}, card.id(), cardEditable(card),
                           cardOpenable(card), ratio)
      .map([](const std::optional<std::string>& answer) { return parseCardMenuAnswer(answer); });
}

}  // namespace velmora::app
