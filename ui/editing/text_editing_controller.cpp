/*
 * Implements the controller's setters: each builds a whole new value and hands it to set_value,
 * which clamps it and notifies listeners only when it differs from the current one.
 */
#include "ui/editing/text_editing_controller.h"

namespace velmora::ui {

TextEditingController::TextEditingController(std::string text) {
  value_.text = std::move(text);
  value_.selection = TextSelection::collapsed(int(value_.text.size()));
}

void TextEditingController::set_value(TextEditingValue v) {
  v = v.clamped();
  if (v == value_) return;
  value_ = std::move(v);
  notify_listeners();
}

void TextEditingController::set_text(std::string text) {
  TextEditingValue v;
  const int size = int(text.size());
  v.text = std::move(text);
  // The old selection is kept only while its larger end fits. For example, text "hello" with
  // selection (2, 4) replaced by "hi" becomes a caret at 2.
  v.selection = value_.selection.end() <= size ? value_.selection : TextSelection::collapsed(size);
  set_value(std::move(v));
}

void TextEditingController::set_selection(TextSelection s) {
  TextEditingValue v = value_;
  v.selection = s;
  set_value(std::move(v));
}

}  // namespace velmora::ui
