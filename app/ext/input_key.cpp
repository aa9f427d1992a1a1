/*
 * Supplies display labels for key ids. Function keys are computed from their distance past f1, and
 * named special and modifier keys come from a fixed table. Printable ASCII ids become their
 * character. InputKey::fromId prefers such a label over the one the caller passes.
 */
#include "input_key.h"

#include <array>
#include <string_view>

namespace velmora::app {
namespace {

struct Named {
  int64_t id;
  std::string_view label;
};

// Labels of the non-printable keys: they are what the host's key table reads back.
constexpr auto kNamed = std::to_array<Named>({
    {keys::enter, "Enter"},
    {keys::escape, "Escape"},
    {keys::tab, "Tab"},
    {keys::backspace, "Backspace"},
    {keys::del, "Delete"},
    {keys::kSpecial + 0x14, "Caps Lock"},
    {keys::arrowLeft, "Arrow Left"},
    {keys::arrowRight, "Arrow Right"},
    {keys::arrowUp, "Arrow Up"},
    {keys::arrowDown, "Arrow Down"},
    {keys::kSpecial + 0x110, "Home"},
    {keys::kSpecial + 0x111, "End"},
    {keys::kSpecial + 0x112, "Page Up"},
    {keys::kSpecial + 0x113, "Page Down"},
    {keys::kSpecial + 0x114, "Insert"},
    {keys::kSpecial + 0x115, "Print Screen"},
    {keys::kSpecial + 0x300, "Numpad 0"},
    {keys::kSpecial + 0x301, "Numpad 1"},
    {keys::kSpecial + 0x302, "Numpad 2"},
    {keys::kSpecial + 0x303, "Numpad 3"},
    {keys::kSpecial + 0x304, "Numpad 4"},
    {keys::kSpecial + 0x305, "Numpad 5"},
    {keys::kSpecial + 0x306, "Numpad 6"},
    {keys::kSpecial + 0x307, "Numpad 7"},
    {keys::kSpecial + 0x308, "Numpad 8"},
    {keys::kSpecial + 0x309, "Numpad 9"},
    {keys::kSpecial + 0x400, "Audio Volume Down"},
    {keys::kSpecial + 0x401, "Audio Volume Up"},
    {keys::kSpecial + 0x402, "Audio Volume Mute"},
    {keys::kSpecial + 0x410, "Browser Back"},
    {keys::kSpecial + 0x411, "Browser Forward"},
    {keys::kSpecial + 0x412, "Browser Refresh"},
    {keys::kSpecial + 0x413, "Browser Stop"},
    {keys::kSpecial + 0x414, "Browser Search"},
    {keys::kSpecial + 0x415, "Browser Favorites"},
    {keys::kSpecial + 0x416, "Browser Home"},
    {keys::kSpecial + 0x420, "Media Play Pause"},
    {keys::kSpecial + 0x421, "Media Stop"},
    {keys::kSpecial + 0x422, "Media Track Next"},
    {keys::kSpecial + 0x423, "Media Track Previous"},
    {keys::controlLeft, "Control Left"},
    {keys::controlRight, "Control Right"},
    {keys::shiftLeft, "Shift Left"},
    {keys::shiftRight, "Shift Right"},
    {keys::altLeft, "Alt Left"},
    {keys::altRight, "Alt Right"},
    {keys::metaLeft, "Meta Left"},
    {keys::metaRight, "Meta Right"},
    {keys::control, "Control"},
    {keys::shift, "Shift"},
    {keys::alt, "Alt"},
    {keys::meta, "Meta"},
});

}  // namespace

std::optional<std::string> knownKeyLabel(int64_t id) {
  // F1 to F24 occupy 24 consecutive ids, so f1 + 11 reads "F12".
  if (id >= keys::f1 && id < keys::f1 + 24) return "F" + std::to_string(id - keys::f1 + 1);
  // This is a linear search. Every table id is at or above kSpecial, so none collides with the
  // ASCII range checked next.
  for (const Named& n : kNamed) {
    if (n.id == id) return std::string(n.label);
  }
  // Printable ASCII keys: letters show in upper case, the space key as a blank.
  if (id >= 0x20 && id < 0x7F) {
    char c = static_cast<char>(id);
    // Only a to z are shifted: id 0x61 gives "A", while digits and punctuation keep their own
    // character.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
  }
  // Control codes, 0x7F and unnamed special ids have no label.
  return std::nullopt;
}

InputKey InputKey::fromId(int64_t id, std::string fallbackLabel) {
  auto label = knownKeyLabel(id);
  // A known id always keeps its own label, so the fallback matters only for unknown ids.
  return InputKey{id, label ? std::move(*label) : std::move(fallbackLabel)};
}

}  // namespace velmora::app
