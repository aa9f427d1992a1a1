// A text field: an EditableText inside an InputDecoration, whose outline takes the focused
// colour while the field has the focus and whose text and outline dim when it is disabled. A tap
// anywhere inside the outline (outside the prefix and suffix) focuses the field.
#pragma once

#include "ui/editing/editable_text.h"
#include "ui/editing/input_decoration.h"

namespace velmora::ui {

class TextField : public StatefulWidget {
 public:
  struct Args {
    TextEditingController* controller = nullptr;
    FocusNode* focus_node = nullptr;
    InputDecoration decoration;
    std::optional<TextStyle> style;  // default: the theme's body text
    TextAlign text_align = TextAlign::kStart;
    std::optional<Color> cursor_color, selection_color;
    bool obscure_text = false;
    int min_lines = 1;
    int max_lines = 1;     // 1: one line; 0: grows without limit
    bool expands = false;  // several lines: fill the height the parent gives
    int max_length = 0;
    bool digits_only = false;
    bool enabled = true;
    bool read_only = false;
    bool autofocus = false;
    std::function<void(const std::string&)> on_changed, on_submitted;
    std::function<void()> on_editing_complete;
    std::function<void(bool)> on_focus_change;
    std::function<KeyEventResult(const KeyEvent&)> on_key;
    std::string debug_label;
    Key key;
  };
  explicit TextField(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;
};

}  // namespace velmora::ui
