#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/scroll_controller.h"

namespace velmora::app {

class CardListState;

// The card list's scroll controller. The home page makes and holds it; through it the rest of the
// page moves the strip back to its start and hands the lists changes it made elsewhere (removed
// cards, cards dropped on a tag), which each registered list applies to what it shows.
class CardListController : public ui::ScrollController {
 public:
  static constexpr std::int64_t kScrollHeadUs = 300'000;

  CardListController() = default;
  // Forgets every list first, so none reaches back into a controller that is going.
  ~CardListController() override;
  CardListController(const CardListController&) = delete;
  CardListController& operator=(const CardListController&) = delete;

  // Back to position 0: over 300 ms, or at once when not animated. Nothing without a shown list
  // or when the strip already stands there.
  void scrollHead(bool animated = true);
  // Every registered list drops these cards; an empty list does nothing.
  void removeCards(const std::vector<std::string>& ids);
  // Every registered list gives these cards the tag (none: they lost their tag).
  void changeCardTag(const std::vector<std::string>& ids, const std::optional<std::string>& tagId);

  // For the lists themselves.
  void addState(CardListState& state);
  void removeState(CardListState& state);
  size_t stateCount() const { return states_.size(); }

 private:
  std::vector<CardListState*> states_;
};

}  // namespace velmora::app
