#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ext/date_time.h"
#include "ui/foundation/key.h"
#include "ui/icons/icon_data.h"
#include "ui/painting/color.h"
#include "ui/painting/image_provider.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// The frame of a card tile: a coloured header with the title, the card's age, its sync state and
// the icon of the app it came from; the body, pressable; the target date with its alarm buttons;
// and the action bar under a thin line. Raised in the theme's primary colour while highlighted.
class CardContent : public ui::StatelessWidget {
 public:
  struct Args {
    ui::Color color = ui::colors::kTransparent;  // of the header
    ui::WidgetPtr body;
    ui::WidgetPtr title;
    ui::WidgetPtr actionBar;
    std::string timeText;
    std::optional<DateTime> targetDate;
    std::optional<ui::IconData> syncIcon;
    std::function<void()> onTap;
    std::function<void()> onDoubleTap;
    std::function<void()> onHeaderTap;
    std::function<void()> onSetAlarm;
    std::function<void()> onClearAlarm;
    std::shared_ptr<const ui::ImageProvider> appIcon;
    bool textKind = false;
    bool highlighted = false;
    bool narrow = false;
    // With a key, the header is the handle that drags the card within its reorderable list.
    std::optional<ui::Key> reorderKey;
    int index = 0;
    ui::Key key;
  };
  explicit CardContent(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // What the target-date row says: "目标日 " and the date (Chinese in both languages).
  static std::string targetDateText(DateTime target);
  static std::string targetDateText(DateTime target, DateTime now);
};

}  // namespace velmora::app
