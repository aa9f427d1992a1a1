#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/card/card_menu_item.h"
#include "ext/input_key.h"
#include "model/app_model.h"
#include "model/card_model.h"
#include "model/list_model.h"
#include "model/tag_model.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/key.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_controller.h"

namespace velmora::app {

using CardAction = std::function<void(const CardModel&, CardMenuItem)>;

// Everything one tile of the strip is given.
struct CardTileArgs {
  CardModel card;
  const AppModel* app = nullptr;  // valid while the tile builds
  const TagModel* tag = nullptr;
  std::optional<std::string> keyword;
  std::optional<std::string> cardDataPath;
  int index = 0;
  CardAction onAction;
  std::function<void(const CardModel&, ui::Offset)> onContextMenu;
  std::function<void(const std::vector<InputKey>&)> onHotkey;
  std::function<void(std::optional<bool>)> onSelect;  // none: no check box; none ticks nothing
  // The tile asks the strip for the focus.
  std::function<void(ui::FocusNode&)> onRequestFocus;
  std::optional<bool> selected;  // none while multi-select is off
  bool renaming = false;
  // Given only while this card's title is edited; none cancels the edit.
  std::function<void(const std::optional<std::string>&)> onRename;
  // Set in tag views, where the tile's header moves the card.
  std::optional<ui::Key> reorderKey;
};

using CardTileBuilder = std::function<ui::WidgetPtr(const CardTileArgs&)>;

// How the strip draws its cards, and how a card's tile is switched into hotkey recording.
struct CardTiles {
  CardTileBuilder build;
  std::function<void(const std::string& cardId)> enableInputHotkey;
};

// The horizontal strip of tiles: reorderable by the tiles' headers in tag views, each tile a drag
// source (secondary button) of the cards it carries onto a tag.
class CardList : public ui::StatefulWidget {
 public:
  static constexpr double kAspectRatio = 0.96;
  static constexpr double kGapAfter = 8;
  static constexpr double kGapBelow = 10;
  static constexpr double kLeadingGap = 12;
  // Tiles are built once the viewport comes this near them; farther ones wait as empty boxes.
  static constexpr double kBuildAheadExtent = 640;

  struct Args {
    std::shared_ptr<const ListModel<CardModel>> page;
    std::shared_ptr<const std::map<std::string, AppModel>> apps;
    std::shared_ptr<const std::map<std::string, TagModel>> cardTags;
    std::optional<std::map<std::string, bool>> selection;
    std::optional<std::string> keyword;
    ui::ScrollController* controller = nullptr;
    CardAction onAction;
    std::function<void(const CardModel&, ui::Offset)> onContextMenu;
    CardTileBuilder tile;
    std::function<void(int from, int to)> onReorder;
    std::optional<std::string> cardDataPath;
    std::optional<std::string> renamingId;
    bool untagged = true;
    std::function<void(const std::optional<std::pair<CardModel, std::optional<std::string>>>&)>
        onRename;
    std::function<void(const CardModel&, const std::vector<InputKey>&)> onHotkey;
    std::function<void(const CardModel&, bool)> onSelect;
    ui::Key key;
  };
  explicit CardList(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

}  // namespace velmora::app
