#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/card_model.h"
#include "model/ordered_set.h"
#include "model/tag_model.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_controller.h"

namespace velmora::app {

// What the home page hands the card list on every build.
struct HomeCardListParams {
  // The sub-tag's id, else the root tag's, else none (every card).
  std::optional<std::string> tagId;
  std::optional<std::string> keyword;
  std::optional<OrderedSet> filters;
  // Ticked card ids in the order ticked; none while multi-select is off.
  std::optional<OrderedSet> selection;
  std::function<void(const CardModel& card, bool ticked)> onSelect;
  // Clears the chosen root tag and sub-tag.
  std::function<void()> onClearTag;
};

// The card list as the home page holds it: the list's controller (made with the page's state and
// destroyed with it) and the view built from it.
class HomeCardList {
 public:
  virtual ~HomeCardList() = default;
  // Scrolls the list; without a list attached it has no clients.
  virtual ui::ScrollController& scroller() = 0;
  virtual void removeCards(const std::vector<std::string>& cardIds) = 0;
  // Tag id none: the cards lost their tag.
  virtual void changeCardTag(const std::vector<std::string>& cardIds,
                             const std::optional<std::string>& tagId) = 0;
  virtual ui::WidgetPtr build(HomeCardListParams params) = 0;
};

// The pieces of the panel that live beside the home page. A part left empty shows nothing in
// its place.
struct HomeParts {
  std::function<std::unique_ptr<HomeCardList>()> cardList;
};

// The one page of the primary window's panel: the app bar with the search input, the root tag
// row and the action buttons; the multi-selection bar and the sub-tag row; the card list. It
// turns key presses inside the panel into the panel's hotkeys (its state is the HotkeyManager
// the tag rows find above them) and follows the host's window events. Needs a DataBridgeScope,
// a navigator and the program's texts above it.
class HomePage : public ui::StatefulWidget {
 public:
  struct Args {
    // The "primary window" node of the shell: the page's key handling sits on it.
    ui::FocusNode* focus = nullptr;
    HomeParts parts;
    ui::Key key;
  };
  explicit HomePage(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // The shell's home builder (MyApp::HomeBuilder): the page on the shell's focus node.
  static std::function<ui::WidgetPtr(ui::FocusNode&)> builder(HomeParts parts = {});

  static constexpr const char* kProductSite = "https://velmora.qorbix.org";
  static constexpr const char* kManualPage = "https://velmora.qorbix.org/guide";
  static constexpr const char* kFeedbackTopic = "https://velmora.qorbix.org/forum/t/feedback";
  static constexpr std::int64_t kLineResizeUs = 200'000;
  static constexpr std::int64_t kScrollHeadUs = 200'000;
};

}  // namespace velmora::app
