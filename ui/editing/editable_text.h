// The editable text widget: one RenderEditable driven by a controller and a focus node. It
// handles typing, caret moves and selection with the keyboard and the mouse, copy, cut and paste
// through the platform clipboard, undo and redo, and input method composition; the owner sees
// the committed text through on_changed and Enter through on_submitted. The secondary button
// opens the usual editing menu when the field is under a Navigator.
//
// Keys: Ctrl+A select all; Ctrl+C / Ctrl+Insert copy; Ctrl+X / Shift+Delete cut; Ctrl+V /
// Shift+Insert paste; Ctrl+Z undo; Ctrl+Y / Ctrl+Shift+Z redo; arrows, Home and End (with Ctrl
// by word or to the text's ends, with Shift extending the selection); Backspace and Delete
// (with Ctrl by word). Enter submits a one-line field; in a field of several lines it breaks
// the line and Ctrl+Enter submits. Tab and Escape are left to the page.
//
// Obscured text (passwords) shows one bullet per character and never leaves the field: copy and
// cut do nothing (this program records the clipboard), and no input method is used for it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/editing/text_editing_controller.h"
#include "ui/painting/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/focus_manager.h"
#include "ui/widgets/framework.h"

namespace velmora::ui {

class EditableText : public StatefulWidget {
 public:
  struct Args {
    TextEditingController* controller = nullptr;  // null: the widget keeps its own
    FocusNode* focus_node = nullptr;              // null: the widget keeps its own
    TextStyle style;                              // merged over the ambient text style
    TextAlign text_align = TextAlign::kStart;
    std::optional<Color> cursor_color;     // default: the theme's primary colour
    std::optional<Color> selection_color;  // default: the primary colour, translucent
    std::string hint_text;                 // painted while the text is empty
    TextStyle hint_style;                  // merged over `style`
    bool obscure_text = false;
    int min_lines = 1;
    int max_lines = 1;     // 1: one line; 0: grows without limit
    bool expands = false;  // several lines: fill the height the parent gives
    int max_length = 0;    // code points; 0: no limit
    bool digits_only = false;
    bool enabled = true;     // disabled: no focus, no input
    bool read_only = false;  // focus, caret moves, selection and copy, but no edits
    bool autofocus = false;
    bool blink = true;                                   // caret blinks while focused
    std::function<void(const std::string&)> on_changed;  // after each edit by the user
    std::function<void(const std::string&)> on_submitted;
    std::function<void()> on_editing_complete;  // after on_submitted
    std::function<void(bool)> on_focus_change;
    // Sees every key first while focused; anything but kIgnored stops the field's own handling.
    std::function<KeyEventResult(const KeyEvent&)> on_key;
    std::string debug_label;
    Key key;
  };
  explicit EditableText(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> create_state() const override;

  static constexpr std::int64_t kBlinkUs = 500'000;
};

}  // namespace velmora::ui
