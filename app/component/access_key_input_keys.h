#pragma once

#include <vector>

#include "ext/input_key.h"
#include "ui/services/keyboard_key.h"

namespace velmora::app {

// The settings key of a toolkit key: the same key with the stored id and the label the host's key
// table reads. Left and right modifiers stay apart here (KeyExt::unikey merges them); a key the
// settings have no name for keeps the toolkit's id and gets no label.
InputKey inputKeyOf(ui::LogicalKey key);

// Whether the keys may be stored as a hotkey: a named key (F5, Enter), or a character key together
// with a modifier. A character key alone or modifiers alone are not, and neither is any key without
// a label, which the host could not read back.
bool isValidHotkey(const std::vector<InputKey>& keys);

}  // namespace velmora::app
