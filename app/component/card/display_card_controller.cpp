/*
 * Keeps the registry of tile states for the card list and notifies listeners whenever a state
 * joins, leaves or starts recording a hotkey.
 */
#include "component/card/display_card_controller.h"

#include <algorithm>

namespace velmora::app {

void DisplayCardController::enableInputHotkey(const std::string& cardId) {
  bool changed = false;
  // A state may leave while it rebuilds, so work on a copy of the list.
  const std::vector<DisplayCardStateHandle*> states = states_;
  for (DisplayCardStateHandle* state : states) {
    // A state removed by an earlier startRecording in this loop is skipped, because its pointer
    // may no longer be valid.
    if (std::find(states_.begin(), states_.end(), state) == states_.end()) continue;
    if (state->cardId() != cardId || state->recording()) continue;
    state->startRecording();
    changed = true;
  }
  // One notification covers every tile started in this call.
  if (changed) notify_listeners();
}

void DisplayCardController::addState(DisplayCardStateHandle* state) {
  if (!state || std::find(states_.begin(), states_.end(), state) != states_.end()) return;
  states_.push_back(state);
  notify_listeners();
}

void DisplayCardController::removeState(DisplayCardStateHandle* state) {
  auto it = std::find(states_.begin(), states_.end(), state);
  if (it == states_.end()) return;
  states_.erase(it);
  notify_listeners();
}

}  // namespace velmora::app
