/*
 * Builds TextStyle::merge, which copies the receiver and overwrites each field the other style
 * sets, so unset fields fall through to the enclosing style.
 */
#include "ui/painting/text_style.h"

namespace velmora::ui {

namespace {
template <typename T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  // An empty `from` leaves `into` untouched, so a merge never clears a field.
  if (from) into = from;
}
}  // namespace

TextStyle TextStyle::merge(const TextStyle& o) const {
  TextStyle r = *this;
  take(r.color, o.color);
  take(r.font_size, o.font_size);
  take(r.font_weight, o.font_weight);
  take(r.font_style, o.font_style);
  take(r.font_family, o.font_family);
  take(r.letter_spacing, o.letter_spacing);
  take(r.word_spacing, o.word_spacing);
  take(r.height, o.height);
  take(r.decoration, o.decoration);
  take(r.decoration_color, o.decoration_color);
  take(r.decoration_style, o.decoration_style);
  take(r.decoration_thickness, o.decoration_thickness);
  take(r.background_color, o.background_color);
  take(r.shadows, o.shadows);
  take(r.locale, o.locale);
  // The label is not optional, so an empty label counts as unset and the receiver's label is kept.
  if (!o.debug_label.empty()) r.debug_label = o.debug_label;
  return r;
}

}  // namespace velmora::ui
