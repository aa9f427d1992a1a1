/*
 * Turns one input method event into a new value. An update splices the composed text over the
 * composing range, or over the selection when nothing is composing yet, and marks the new text as
 * composing without applying the rules. A commit goes through insert_text, so filtering and the
 * length limit apply only then. A cancel cuts the composing range back out. finish_composition
 * only drops the composing range and keeps the text.
 */
#include "ui/editing/ime_composition.h"

#include "ui/editing/text_boundaries.h"

namespace velmora::ui {

namespace tb = text_boundary;

TextEditingValue apply_ime(const TextEditingValue& in, const ImeEvent& e, const InputRules& rules) {
  const TextEditingValue v = in.clamped();
  const bool composing = v.composing.valid();
  switch (e.kind) {
    case ImeEvent::Kind::kUpdate: {
      // The composition shows unfiltered and unlimited; the rules apply when it is committed.
      const TextRange r =
          composing ? v.composing : TextRange{v.selection.start(), v.selection.end()};
      TextEditingValue out;
      out.text =
          v.text.substr(0, std::size_t(r.start)) + e.text + v.text.substr(std::size_t(r.end));
      // An empty update removes the composed text and ends the composition, leaving the caret
      // where it began.
      if (e.text.empty()) {
        out.selection = TextSelection::collapsed(r.start);
        return out;
      }
      out.composing = {r.start, r.start + int(e.text.size())};
      // The event's selection is counted in UTF-16 units of the composed text. For example, with
      // "日本" and selection_start 1, from_utf16 gives 3 bytes, so the caret lands at r.start + 3.
      const int a = r.start + tb::from_utf16(e.text, e.selection_start);
      const int b = r.start + tb::from_utf16(e.text, e.selection_end);
      out.selection = {a, b};
      return out;
    }
    case ImeEvent::Kind::kCommit:
      return insert_text(v, e.text, rules);
    case ImeEvent::Kind::kCancel: {
      if (!composing) return v;
      TextEditingValue out;
      out.text = v.text.substr(0, std::size_t(v.composing.start)) +
                 v.text.substr(std::size_t(v.composing.end));
      out.selection = TextSelection::collapsed(v.composing.start);
      return out;
    }
  }
  return v;
}

TextEditingValue finish_composition(const TextEditingValue& v) {
  TextEditingValue out = v;
  out.composing = TextRange::empty();
  return out;
}

}  // namespace velmora::ui
