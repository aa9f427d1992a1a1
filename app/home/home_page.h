#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ext/product_links.h"
#include "fragment/card/card_list.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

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
    // How the card list draws its cards; empty members draw the card tiles.
    CardTiles tile;
    ui::Key key;
  };
  explicit HomePage(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  // The shell's home builder (MyApp::HomeBuilder): the page on the shell's focus node.
  static std::function<ui::WidgetPtr(ui::FocusNode&)> builder(CardTiles tile = {});

  static constexpr std::int64_t kLineResizeUs = 200'000;
  static constexpr std::int64_t kScrollHeadUs = 200'000;
};

}  // namespace velmora::app
