#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_key.h"

namespace velmora::app {

// Hotkey text: each key is "<display name>/<key id>", keys joined by ", ". The host reads the name
// before the last "/", this program the id after it.

namespace KeyExt {
// The label, or "Space" for the space key.
std::string displayName(const InputKey& key);
// Display name, "/", key id in decimal.
std::string saveValue(const InputKey& key);
// Left and right modifier keys count as the plain modifier.
InputKey unikey(const InputKey& key);
}  // namespace KeyExt

namespace KeyListExt {
// Sorts in place by key id, descending unless `reverse` is false; returns the same list.
std::vector<InputKey>& sortByKeyId(std::vector<InputKey>& keys, bool reverse = true);
// The hotkey text of the keys in their order; the empty text for no keys.
std::string asTextLine(const std::vector<InputKey>& keys);
// Display names joined by " + ", or none for no keys.
std::optional<std::string> displayName(const std::vector<InputKey>& keys);
// Display names joined by "+", or none for no keys.
std::optional<std::string> shortDisplayName(const std::vector<InputKey>& keys);
}  // namespace KeyListExt

namespace KeyParaseExt {
// The keys of a hotkey text, sorted by key id descending. A part whose id is no integer gives a key
// with id 0.
std::vector<InputKey> asInputKeys(std::string_view text);
}  // namespace KeyParaseExt

// Parses a whole decimal integer (optional sign, nothing else); none otherwise.
std::optional<int64_t> parseKeyId(std::string_view text);

// Splits at every occurrence of `separator`.
std::vector<std::string_view> splitText(std::string_view text, std::string_view separator);

}  // namespace velmora::app
