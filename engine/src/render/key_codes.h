// Windows virtual keys and scan codes turned into the platform table's stable key ids.
#pragma once

#include <windows.h>

#include <cstdint>

namespace velmora::engine::render {

// The logical key of a key message (left and right modifiers told apart by scan code and the
// extended-key flag).
uint64_t logicalKey(UINT vk, UINT scanCode, bool extended);
// Scan code with 0xE000 added for extended keys; looked up from the virtual key when the
// message carries none.
uint64_t physicalKey(UINT vk, UINT scanCode, bool extended);
// The VUI_MOD_* bits of the modifiers held now (the thread's keyboard state).
uint32_t heldModifiers();

}  // namespace velmora::engine::render
