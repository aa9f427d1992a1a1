// Editing steps as pure functions of a value, so each can be checked on its own. The field maps
// keys to these; anything that needs the laid-out text (vertical moves, visual line ends) lives
// in RenderEditable.
#pragma once

#include <string>
#include <string_view>

#include "ui/editing/text_editing_value.h"

namespace velmora::ui {

// What a field accepts. Typed, pasted and committed text all pass through these rules.
struct InputRules {
  // Line breaks (CRLF, CR or LF) in inserted text become one space each, as single-line edit
  // controls on the desktop do with pasted lines.
  bool single_line = false;
  bool digits_only = false;  // only the ASCII digits 0-9 are kept
  int max_length = 0;        // in code points; 0: no limit
};

// `inserted` with what the rules refuse taken out (the length limit is applied by insert_text,
// which knows what the text keeps); control characters other than line breaks are dropped.
std::string filter_input(std::string_view inserted, const InputRules& rules);

// Replaces the selection (or the composing range when there is one) with `inserted` after the
// rules; the caret ends after it.
TextEditingValue insert_text(const TextEditingValue& v, std::string_view inserted,
                             const InputRules& rules);
// Backspace / Delete: the selection when there is one, else one character or (word) up to the
// word boundary.
TextEditingValue delete_backward(const TextEditingValue& v, bool word);
TextEditingValue delete_forward(const TextEditingValue& v, bool word);

enum class CaretMove {
  kLeft,
  kRight,
  kWordLeft,
  kWordRight,
  kLineStart,
  kLineEnd,
  kTextStart,
  kTextEnd
};
// Moves the caret; `extend` (Shift) keeps the base and moves only the extent. Left and right
// without extend collapse a selection onto its start or end.
TextEditingValue move_caret(const TextEditingValue& v, CaretMove move, bool extend);
// Puts the extent at `offset` (a click, a vertical move), keeping the base when extending.
TextEditingValue move_caret_to(const TextEditingValue& v, int offset, bool extend);
TextEditingValue select_all(const TextEditingValue& v);

}  // namespace velmora::ui
