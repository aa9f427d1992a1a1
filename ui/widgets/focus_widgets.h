// Widgets that put focus nodes into the tree: Focus (a node, its own or a given one), FocusScope
// (a scope node) and Shortcuts (key combinations active while the focus is inside its child).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class Focus : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr child;
    FocusNode* focus_node = nullptr;  // null: the widget keeps a node of its own
    bool autofocus = false;
    std::function<void(bool)> on_focus_change;
    std::function<KeyEventResult(FocusNode&, const KeyEvent&)> on_key_event;
    std::optional<bool> skip_traversal;
    std::optional<bool> can_request_focus;
    std::string debug_label;
    Key key;
  };
  explicit Focus(Args a, bool scope = false)
      : StatefulWidget(a.key), args(std::move(a)), scope(scope) {}
  Args args;
  bool scope;
  std::unique_ptr<StateBase> create_state() const override;

  // The nearest focus node above `context`; throws UiError when there is none.
  static FocusNode& of(BuildContext& context);
  static FocusNode* maybe_of(BuildContext& context);
};

// A Focus whose node is a scope (its own FocusScopeNode, or the given one, which must be a
// FocusScopeNode).
class FocusScope : public Focus {
 public:
  using Args = Focus::Args;
  explicit FocusScope(Args a) : Focus(std::move(a), true) {}
  // The nearest scope above `context` (the root scope when there is none).
  static FocusScopeNode& of(BuildContext& context);
};

// A key with exact modifiers (left and right count alike).
struct SingleActivator {
  LogicalKey key = 0;
  bool control = false, shift = false, alt = false, meta = false;
  bool include_repeats = true;
  bool accepts(const KeyEvent& e) const;
};

struct ShortcutBinding {
  SingleActivator activator;
  std::function<void()> callback;
};

// Runs the callback of the first binding that accepts a key event bubbling out of its child.
class Shortcuts : public StatelessWidget {
 public:
  struct Args {
    std::vector<ShortcutBinding> bindings;
    WidgetPtr child;
    Key key;
  };
  explicit Shortcuts(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace velmora::ui
