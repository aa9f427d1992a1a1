// Input method composition applied to a value: the composed text replaces the composing range
// (or the selection when composing starts), a commit puts its text in for good, a cancel takes
// the composed text out again.
#pragma once

#include "ui/editing/editing_operations.h"
#include "ui/editing/text_input_client.h"

namespace velmora::ui {

TextEditingValue apply_ime(const TextEditingValue& v, const ImeEvent& event,
                           const InputRules& rules);
// Ends a composition keeping what was composed (the field lost the focus).
TextEditingValue finish_composition(const TextEditingValue& v);

}  // namespace velmora::ui
