/*
 * Plain-text collection and structural equality for span trees; both walk the children in order.
 */
#include "ui/painting/inline_span.h"

namespace velmora::ui {

void TextSpan::collect_plain_text(std::string& out) const {
  out += text;
  for (const auto& c : children) c->collect_plain_text(out);
}

bool TextSpan::equals(const InlineSpan& other) const {
  auto* o = dynamic_cast<const TextSpan*>(&other);
  if (!o || o->text != text || o->style != style || o->children.size() != children.size()) {
    return false;
  }
  // Callbacks compare by presence only, so replacing one tap handler with another keeps the spans
  // equal.
  if (bool(o->on_tap) != bool(on_tap) || o->mouse_cursor != mouse_cursor) return false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!children[i]->equals(*o->children[i])) return false;
  }
  return true;
}

bool PlaceholderSpan::equals(const InlineSpan& other) const {
  auto* o = dynamic_cast<const PlaceholderSpan*>(&other);
  // The typeid check stops a subclass from equalling its base or a different subclass.
  return o && typeid(*o) == typeid(*this) && o->alignment == alignment && o->baseline == baseline &&
         o->style == style;
}

}  // namespace velmora::ui
