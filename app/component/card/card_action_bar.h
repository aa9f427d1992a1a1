#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ext/input_key.h"
#include "ui/painting/edge_insets.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The bar at the bottom of a card tile: the card's own hotkey at the left and a short information
// text at the right; while recording, a row that records a new hotkey for the card.
class CardActionBar : public ui::StatelessWidget {
 public:
  struct Args {
    std::string info;
    std::optional<std::string> sourceUrl;
    std::optional<std::string> formatLabel;
    std::optional<std::vector<InputKey>> hotkey;
    std::function<void(std::vector<InputKey>)> onHotkey;
    ui::EdgeInsets padding = ui::EdgeInsets::symmetric(0, 2);
    bool hideInfo = false;
    bool recording = false;
    std::function<void(bool)> onRecording;
    // Opens an address with the platform's default handler.
    std::function<void(const std::string&)> openAddress;
    ui::Key key;
  };
  explicit CardActionBar(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // What the bar shows of an address: its host ("example.com" of "https://example.com/a"), or
  // the whole text when it has none.
  static std::string addressHost(const std::string& address);

  // The remove button's text, the same in both languages.
  static constexpr const char* kRemoveHotkeyText = "删除";

 private:
  // The field that records the new keys.
  ui::WidgetPtr recorder(ui::BuildContext& context) const;
};

}  // namespace velmora::app
