#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "component/card/card_menu_item.h"
#include "component/card/display_card_controller.h"
#include "ext/date_time.h"
#include "ext/input_key.h"
#include "model/app_model.h"
#include "model/card_model.h"
#include "model/tag_model.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/key.h"
#include "ui/painting/color.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

class AppLocalizations;

// One card of the card list: a coloured header (title, age, sync mark, source app icon), the
// card's body and an action bar with its hotkey and a short information text. Keys, clicks and
// the secondary click become card actions handed to the list.
class DisplayCard : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void(const CardModel&, CardMenuItem)> onAction;
    CardModel card = CardModel(CardFields{});
    std::optional<AppModel> app;
    std::optional<TagModel> tag;
    std::optional<std::string> keyword;
    std::optional<std::string> cardDataPath;
    std::optional<ui::Key> reorderKey;  // in tag views: the header is a reorder handle
    int index = 0;
    std::function<void(const CardModel&, ui::Offset)> onContextMenu;  // global position
    std::function<void(std::optional<std::string>)> onRename;  // only while the title is edited
    std::function<void(std::vector<InputKey>)> onHotkey;
    std::function<void(bool)> onSelect;
    std::function<void(ui::FocusNode&)> onRequestFocus;
    DisplayCardController* controller = nullptr;
    std::optional<bool> selected;  // none while multi-select is off
    bool renaming = false;         // no key shortcuts while the title is edited
    std::string focusLabel;
    // The wall clock for the countdown; the system clock when not given.
    std::function<DateTime()> now;
    ui::Key key;
  };
  explicit DisplayCard(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // Below this width a tile is narrow: smaller body text and margins.
  static constexpr double kNarrowWidth = 220;
};

// What a tile derives from its card on every build.
namespace DisplayCardLook {
// The kind's label ("Link" for a text card whose format ends in "/uri").
std::string kindLabel(const CardModel& card, const AppLocalizations& texts);
// The header colour: the card's own, else its tag's, else the kind's.
ui::Color headerColor(const CardModel& card, const std::optional<TagModel>& tag);
// A text card without content and without a payload file.
bool isEmptyText(const CardModel& card);
// "1,234 characters" (compact) for the whole content, or "No content".
std::string characterCount(const CardModel& card, const AppLocalizations& texts);
// Whole days from today's local midnight to the target date, truncated toward zero, counted on
// the local calendar.
int64_t daysLeft(DateTime target, DateTime now);
// The next local midnight after `now`.
DateTime nextMidnight(DateTime now);
// The action bar's text for a countdown: days past below 0, else days left.
std::string countdownText(int64_t days, const AppLocalizations& texts);
// The format's last part upper-cased ("PLAIN" for "text/plain").
std::string formatLabel(const CardModel& card);
}  // namespace DisplayCardLook

}  // namespace velmora::app
