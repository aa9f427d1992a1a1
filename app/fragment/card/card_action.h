#pragma once

#include <functional>
#include <optional>
#include <string>

#include "channel/pending.h"
#include "channel/url_launcher.h"
#include "channel/window_manager.h"
#include "component/card/card_menu_item.h"
#include "ffi/common_library.h"
#include "model/card_model.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// Carries out the actions that need only the host or the storage library. `context` is none when
// the list is no longer shown (no preview opens then); `tagId` is the card's tag and `onCreate`
// receives the card that insertCard made; `launcher` opens what open points to (nothing opens
// without one). Answers the id of a card that the list must drop.
std::optional<std::string> applyCardAction(
    const WindowManager& windows, const CardModel& card, CardMenuItem item,
    const std::optional<std::string>& cardDataPath, ui::BuildContext* context,
    CommonLibrary& library, const std::optional<std::string>& tagId = std::nullopt,
    const std::function<void(const CardModel&)>& onCreate = {},
    const UrlLauncher* launcher = nullptr);

// What the host's card menu answered, as an action; none for no answer or one it does not know.
std::optional<CardMenuResult> parseCardMenuAnswer(const std::optional<std::string>& answer);

// Whether the host's menu offers "open" and "edit" for the card.
bool cardOpenable(const CardModel& card);
bool cardEditable(const CardModel& card);

// Asks the host to show its card menu at `position` (global, logical pixels) and answers the
// chosen action later.
Pending<std::optional<CardMenuResult>> openCardContext(const WindowManager& windows,
                                                       const CardModel& card,
                                                       ui::BuildContext& context,
                                                       ui::Offset position);

}  // namespace velmora::app
