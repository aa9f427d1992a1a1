#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The create-card window's page. While the window is open the host keeps every capture as a
// temporary card and names it here; the page lists the temporary cards, takes typed ones, edits,
// pastes and removes them, and "Save" merges them all into one card (in the tag when given).
class CreateCardFragment : public ui::StatefulWidget {
 public:
  struct Args {
    std::optional<std::string> tagId;
    ui::Key key;
  };
  explicit CreateCardFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // How long a captured card's row takes to come in and a removed one to go, and the scrolls to
  // the end after a capture.
  static constexpr std::int64_t kRowUs = 200'000;
  static constexpr std::int64_t kScrollUs = 200'000;
  // After a capture's scroll, when the list looks again whether it reached the end.
  static constexpr std::int64_t kRescrollDelayUs = 1'500'000;
};

// The page for the route "createCard[/<tag id>]", as the secondary router builds it.
ui::WidgetPtr makeCreateCardFragment(const std::optional<std::string>& tagId);

}  // namespace velmora::app
