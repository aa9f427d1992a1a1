#pragma once

#include "ext/input_key.h"
#include "ui/services/keyboard_key.h"

namespace velmora::app {

// The hotkey key of a toolkit key: the id the settings store for it (input_key.h) and its label.
// Characters keep their code point; named keys, function keys and the modifiers (left, right and
// merged) take their stored ids; any other key gets an id of its own in the special range, so it
// still compares, but matches no stored hotkey it was not recorded as.
InputKey inputKeyOf(ui::LogicalKey key);

}  // namespace velmora::app
