/*
 * Keeps the home page's card lists registered so one scroll controller can move them all and hand
 * each the same outside changes. Removals and tag changes go out to every registered list, which
 * applies them to its own page; each list adds and removes itself as it attaches or detaches. On
 * destruction every list still registered is told once, so none keeps a pointer to it.
 */
#include "fragment/card/card_list_controller.h"

#include <algorithm>

#include "fragment/card/card_list_fragment.h"
#include "ui/animation/curves.h"

namespace velmora::app {

CardListController::~CardListController() {
  // The registry is moved out first, so the loop walks its own copy and no told list is still
  // found in states_.
  auto states = std::move(states_);
  states_.clear();
  for (CardListState* s : states) s->controllerGone(*this);
}

void CardListController::scrollHead(bool animated) {
  if (!has_clients() || offset() == 0) return;
  if (animated) {
    animate_to(0, kScrollHeadUs, ui::curves::decelerate);
  } else {
    jump_to(0);
  }
}

void CardListController::removeCards(const std::vector<std::string>& ids) {
  if (ids.empty()) return;
  // A list may unregister while it applies the change; walk a copy.
  const auto states = states_;
  for (CardListState* s : states) s->setPendingRemovals(ids);
}

void CardListController::changeCardTag(const std::vector<std::string>& ids,
                                       const std::optional<std::string>& tagId) {
  if (ids.empty()) return;
  const auto states = states_;
  for (CardListState* s : states) s->setPendingTagChange({ids, tagId});
}

void CardListController::addState(CardListState& state) {
  if (std::find(states_.begin(), states_.end(), &state) == states_.end()) states_.push_back(&state);
}

void CardListController::removeState(CardListState& state) {
  states_.erase(std::remove(states_.begin(), states_.end(), &state), states_.end());
}

}  // namespace velmora::app
