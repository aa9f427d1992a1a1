/*
 * Pure functions that turn one TextEditingValue into the next: filtering input by rules,
 * inserting, deleting, moving the caret and selecting all. Each clamps its input first and returns
 * a new value, using text_boundary helpers for characters, words and lines. Insertion and deletion
 * both go through replace, which leaves a collapsed caret right after the new text.
 */
#include "ui/editing/editing_operations.h"

#include "ui/editing/text_boundaries.h"

namespace velmora::ui {

namespace tb = text_boundary;

// Line breaks, with \r\n counted once, become a space in a single-line field and a newline
// otherwise, and vanish when digits only. Other control bytes and DEL are dropped, while bytes
// above 0x7F pass. For example, "1\r\n2x" with digits_only gives "12".
std::string filter_input(std::string_view in, const InputRules& rules) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      if (rules.digits_only) continue;
      out += rules.single_line ? ' ' : '\n';
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (rules.digits_only && (c < '0' || c > '9')) continue;
    out += c;
  }
  return out;
}

namespace {

// The range an insertion replaces: the composition when there is one, else the selection.
TextRange target(const TextEditingValue& v) {
  // A collapsed or invalid composition falls back to the selection.
  if (v.composing.valid() && !v.composing.collapsed()) return v.composing;
  return {v.selection.start(), v.selection.end()};
}

// r must lie within the text; only text and a collapsed selection are set. For example, "hello"
// with r {1,4} and "EY" gives "hEYo" with the caret at 3.
TextEditingValue replace(const TextEditingValue& v, TextRange r, std::string_view with) {
  TextEditingValue out;
  out.text.reserve(v.text.size() + with.size());
  out.text.append(v.text, 0, std::size_t(r.start));
  out.text.append(with);
  out.text.append(v.text, std::size_t(r.end), std::string::npos);
  out.selection = TextSelection::collapsed(r.start + int(with.size()));
  return out;
}

}  // namespace

TextEditingValue insert_text(const TextEditingValue& in, std::string_view inserted,
                             const InputRules& rules) {
  const TextEditingValue v = in.clamped();
  const TextRange r = target(v);
  std::string text = filter_input(inserted, rules);
  // Counts the code points that stay outside the replaced range and cuts the filtered text to the
  // room left. With a limit of 5 and "abcd" with the caret at the end, inserting "xyz" keeps only
  // "x".
  if (rules.max_length > 0) {
    const std::string_view whole = v.text;
    const int kept = tb::code_points(whole.substr(0, std::size_t(r.start))) +
                     tb::code_points(whole.substr(std::size_t(r.end)));
    const int room = std::max(0, rules.max_length - kept);
    text.resize(std::size_t(tb::advance_code_points(text, room)));
  }
  return replace(v, r, text);
}

TextEditingValue delete_backward(const TextEditingValue& in, bool word) {
  const TextEditingValue v = in.clamped();
  // A selection is deleted whole; otherwise one step back from the caret, or a word with word, and
  // nothing at offset 0.
  if (!v.selection.is_collapsed()) return replace(v, {v.selection.start(), v.selection.end()}, "");
  const int at = v.selection.extent;
  if (at == 0) return v;
  const int from = word ? tb::previous_word(v.text, at) : tb::previous(v.text, at);
  return replace(v, {from, at}, "");
}

TextEditingValue delete_forward(const TextEditingValue& in, bool word) {
  const TextEditingValue v = in.clamped();
  // As delete_backward, but forward from the caret; nothing happens at the end of the text.
  if (!v.selection.is_collapsed()) return replace(v, {v.selection.start(), v.selection.end()}, "");
  const int at = v.selection.extent;
  if (at >= int(v.text.size())) return v;
  const int to = word ? tb::next_word(v.text, at) : tb::next(v.text, at);
  return replace(v, {at, to}, "");
}

TextEditingValue move_caret_to(const TextEditingValue& in, int offset, bool extend) {
  TextEditingValue v = in.clamped();
  // Snapping keeps the offset on a boundary; extending keeps the base, so the selection grows from
  // where it began.
  offset = tb::snap(v.text, offset);
  v.selection = extend ? TextSelection{v.selection.base, offset} : TextSelection::collapsed(offset);
  return v;
}

TextEditingValue move_caret(const TextEditingValue& in, CaretMove move, bool extend) {
  const TextEditingValue v = in.clamped();
  const std::string_view t = v.text;
  const int at = v.selection.extent;
  // Without extending, Left and Right on a selection collapse to its start or end instead of
  // moving from the extent.
  if (!extend && !v.selection.is_collapsed()) {
    if (move == CaretMove::kLeft) return move_caret_to(v, v.selection.start(), false);
    if (move == CaretMove::kRight) return move_caret_to(v, v.selection.end(), false);
  }
  int to = at;
  switch (move) {
    case CaretMove::kLeft:
      to = tb::previous(t, at);
      break;
    case CaretMove::kRight:
      to = tb::next(t, at);
      break;
    case CaretMove::kWordLeft:
      to = tb::previous_word(t, at);
      break;
    case CaretMove::kWordRight:
      to = tb::next_word(t, at);
      break;
    case CaretMove::kLineStart:
      to = tb::line_start(t, at);
      break;
    case CaretMove::kLineEnd:
      to = tb::line_end(t, at);
      break;
    case CaretMove::kTextStart:
      to = 0;
      break;
    case CaretMove::kTextEnd:
      to = int(t.size());
      break;
  }
  return move_caret_to(v, to, extend);
}

TextEditingValue select_all(const TextEditingValue& in) {
  TextEditingValue v = in.clamped();
  v.selection = {0, int(v.text.size())};
  return v;
}

}  // namespace velmora::ui
