// The state of an editable text: its UTF-8 text, the selection and the range an input method is
// composing. Offsets are byte offsets into the text, always on code point boundaries; a
// collapsed selection is the caret.
#pragma once

#include <algorithm>
#include <string>

namespace velmora::ui {

struct TextRange {
  int start = -1, end = -1;  // [start, end); -1: no range
  static TextRange empty() { return {}; }
  bool valid() const { return start >= 0 && end >= start; }
  bool collapsed() const { return start == end; }
  bool operator==(const TextRange&) const = default;
};

// base is where the selection was started, extent where it is now (the caret side).
struct TextSelection {
  int base = 0, extent = 0;
  static TextSelection collapsed(int at) { return {at, at}; }
  int start() const { return std::min(base, extent); }
  int end() const { return std::max(base, extent); }
  bool is_collapsed() const { return base == extent; }
  bool operator==(const TextSelection&) const = default;
};

struct TextEditingValue {
  std::string text;
  TextSelection selection;
  TextRange composing;

  std::string selected_text() const {
    return text.substr(std::size_t(selection.start()),
                       std::size_t(selection.end() - selection.start()));
  }
  // The same value with the selection and composing range moved inside the text and onto code
  // point boundaries.
  TextEditingValue clamped() const;
  bool operator==(const TextEditingValue&) const = default;
};

}  // namespace velmora::ui
