/*
 * Turns a stored hotkey setting into a lookup entry. The ids after each part's last '/' are
 * collected, then sorted and joined by keyCombinationText. As a result, the same keys match
 * whatever order they were stored in.
 */
#include "hotkey_parse_ext.h"

#include <algorithm>
#include <vector>

#include "key_ext.h"
#include "utf8_text.h"

namespace velmora::app {

std::string keyCombinationText(std::vector<int64_t> ids) {
  std::sort(ids.begin(), ids.end());
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ",";
    out += std::to_string(ids[i]);
  }
  return out;
}

void HotkeyParseExt::applyHotkey(HotkeyActionMap& target, HotkeyPreferenceKeys value,
                                 const PreferenceMap& section) {
  const auto it = section.find(std::string(keyText(value)));
  if (it == section.end()) return;
  std::vector<int64_t> ids;
  for (std::string_view part : splitText(it->second, ", ")) {
    part = trimText(part);
    const size_t slash = part.rfind('/');
    const std::string_view idText = slash == std::string_view::npos ? part : part.substr(slash + 1);
    const auto id = parseKeyId(trimText(idText));
    if (!id) break;
    ids.push_back(*id);
  }
  if (ids.empty()) return;
  // A later hotkey with the same key combination replaces the earlier entry's action.
  target[keyCombinationText(std::move(ids))] = value;
}

}  // namespace velmora::app
