#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fragment/tag/tag_list_controller.h"
#include "model/tag_model.h"
#include "ui/painting/edge_insets.h"
#include "ui/widgets/framework.h"

namespace velmora::app {

// One row of tags: the root tags (first item "History") or the sub-tags of the chosen root tag
// (first item "All"). It lists the tags of its parent as chips that the user chooses, reorders,
// renames, recolours and removes, adds tags to, drops cards on (which tags them) and, in the root
// row, drops tags on (which moves them under that tag). It follows changes made elsewhere
// through the host's ":tag" notices and, between the panel's two rows, through the controller.
// It needs a data bridge and a HotkeyManager above it.
class TagListFragment : public ui::StatefulWidget {
 public:
  using SelectionCallback = std::function<void(const std::optional<TagModel>& tag)>;
  using CardDropCallback =
      std::function<void(const std::vector<std::string>& cardIds, const std::string& tagId)>;
  using TagMoveCallback = std::function<void(const std::vector<std::string>& tagIds,
                                             const std::optional<std::string>& parentId)>;
  struct Args {
    ui::EdgeInsets margin;
    std::optional<std::string> chosenId;  // none: the first item is chosen
    std::optional<std::string> parentId;  // none: the root tags
    SelectionCallback onSelect;           // a tag, or none for the first item
    CardDropCallback onCardDrop;          // after the cards were tagged
    TagMoveCallback onTagMove;            // the root row's: tags moved under another tag
    TagListController* controller = nullptr;
    std::string firstLabel;
    ui::Key key;
  };
  explicit TagListFragment(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;

  static constexpr double kStripHeight = 30;
};

}  // namespace velmora::app
