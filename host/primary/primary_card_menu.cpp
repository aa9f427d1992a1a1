// The card context menu of the primary window: shown at the card tile the user clicked, it
// answers the chosen action as a text (the UI carries the action out).
#include "primary/primary_window.h"

namespace velmora::host {
namespace {

double numberAt(const codec::Map& map, std::string_view key, double otherwise) {
  const codec::Value* value = map.find(key);
  if (value == nullptr) return otherwise;
  if (const double* number = value->get_double()) return *number;
  if (const auto integer = value->as_integer()) return static_cast<double>(*integer);
  return otherwise;
}

bool flagAt(const codec::Map& map, std::string_view key) {
  const codec::Value* value = map.find(key);
  const bool* flag = value != nullptr ? value->get_bool() : nullptr;
  return flag != nullptr && *flag;
}

}  // namespace

void PrimaryWindow::openCardContextMenu(const codec::Value& argument,
                                        std::unique_ptr<channel::MethodResult> result) {
  const codec::Map* map = argument.get_map();
  const codec::Value* cardValue = map != nullptr ? map->find("cardId") : nullptr;
  const std::string* cardId = cardValue != nullptr ? cardValue->get_string() : nullptr;
  // Without a card there is nothing to act on: no menu, and nothing chosen.
  if (cardId == nullptr || windowHandle_ == nullptr) {
    result->success();
    return;
  }
  // Made on first use: the view (whose top edge anchors the menu) exists only after creation.
  if (!cardMenu_) {
    cardMenu_ = std::make_unique<CardMenu>(windowHandle_, childContent_, config_.database);
  }
  const std::optional<std::string> answer = cardMenu_->openCardContextMenu(
      *cardId, numberAt(*map, "anchorX", 0), numberAt(*map, "anchorY", 0),
      numberAt(*map, "pixelRatio", 1), flagAt(*map, "openable"), flagAt(*map, "editable"));
  if (answer) {
    result->success(codec::Value(*answer));
  } else {
    result->success();
  }
}

void PrimaryWindow::reloadTag() {
  tagMenuIds_.clear();
  if (cardMenu_) cardMenu_->reloadTag();
}

}  // namespace velmora::host
