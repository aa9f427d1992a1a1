#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The card editor window's page: the whole text of one card in a plain field. It has no buttons;
// the text is written back (and the panel told) when the page goes away with a changed text.
class EditorFragment : public ui::StatefulWidget {
 public:
  struct Args {
    std::optional<std::string> cardId;
    ui::Key key;
  };
  explicit EditorFragment(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> create_state() const override;
};

// The page for the route "editor/<card id>", as the secondary router builds it.
ui::WidgetPtr makeEditorFragment(const std::optional<std::string>& cardId);

}  // namespace velmora::app
