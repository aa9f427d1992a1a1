#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace velmora::app {

// The card editor window's page: the whole text of one card in a plain field with the usual
// editing menu. It has no buttons: a changed text is written back (and the panel told) when the
// window is told to close, when the page goes away, and before a reused window moves on to
// another card ("pathChanged").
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

// The page for the route "editor/<card id>", as the secondary router builds it, under a navigator
// for its menu.
ui::WidgetPtr makeEditorFragment(const std::optional<std::string>& cardId);

}  // namespace velmora::app
