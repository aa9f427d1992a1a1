#pragma once

#include <optional>
#include <string>

namespace velmora::app {

// Every action a user can start on a card: from a tile's keys and buttons, or from the host's card
// menu. The order is the one the host's menu answers use, so keep it.
enum class CardMenuItem {
  paste,
  pasteText,
  setTag,
  copyWithTag,
  rename,
  preview,
  edit,
  hotkey,
  remove,
  applyPasteboard,
  open,
  insertCard,
  setAlarm,
  cleanAlarm,
};

// What the card menu answered: the action, and for setTag and copyWithTag the chosen tag.
struct CardMenuResult {
  CardMenuItem item;
  std::optional<std::string> tagId;
};

}  // namespace velmora::app
