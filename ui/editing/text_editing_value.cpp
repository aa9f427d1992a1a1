/*
 * Builds a clamped copy of an editing value by passing each selection end and each composing end
 * through text_boundary::snap.
 */
#include "ui/editing/text_editing_value.h"

#include "ui/editing/text_boundaries.h"

namespace velmora::ui {

TextEditingValue TextEditingValue::clamped() const {
  TextEditingValue v = *this;
  v.selection.base = text_boundary::snap(text, selection.base);
  v.selection.extent = text_boundary::snap(text, selection.extent);
  // A composing range that is invalid or ends past the text is cleared, not snapped.
  if (composing.valid() && composing.end <= int(text.size())) {
    v.composing = {text_boundary::snap(text, composing.start),
                   text_boundary::snap(text, composing.end)};
  } else {
    v.composing = TextRange::empty();
  }
  return v;
}

}  // namespace velmora::ui
