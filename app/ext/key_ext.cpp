/*
 * Formats and parses hotkey text. Each InputKey is written as its display name, '/', and its
 * decimal id, and keys are joined by ", ". Parsing splits on the same separator, takes the id
 * after the last '/' and relabels known ids through InputKey::fromId. The list helpers join
 * display names for the interface.
 */
#include "key_ext.h"

#include <algorithm>
#include <charconv>

#include "utf8_text.h"

namespace velmora::app {

std::string KeyExt::displayName(const InputKey& key) {
  // The space key's label is a single blank, and here it becomes "Space", so saveValue writes
  // "Space/32".
  return key.keyLabel == " " ? std::string("Space") : key.keyLabel;
}

std::string KeyExt::saveValue(const InputKey& key) {
  return displayName(key) + "/" + std::to_string(key.keyId);
}

InputKey KeyExt::unikey(const InputKey& key) {
  // Only the id is compared. A left or right variant becomes the plain modifier with its table
  // label, and any other key comes back unchanged.
  switch (key.keyId) {
    case keys::controlLeft:
    case keys::controlRight:
      return InputKey::fromId(keys::control);
    case keys::shiftLeft:
    case keys::shiftRight:
      return InputKey::fromId(keys::shift);
    case keys::altLeft:
    case keys::altRight:
      return InputKey::fromId(keys::alt);
    case keys::metaLeft:
    case keys::metaRight:
      return InputKey::fromId(keys::meta);
    default:
      return key;
  }
}

std::vector<InputKey>& KeyListExt::sortByKeyId(std::vector<InputKey>& keys, bool reverse) {
  // stable_sort keeps keys with equal ids in their input order.
  std::stable_sort(keys.begin(), keys.end(), [reverse](const InputKey& a, const InputKey& b) {
    return reverse ? a.keyId > b.keyId : a.keyId < b.keyId;
  });
  return keys;
}

namespace {
// The separator goes only between parts, so an empty list gives the empty text.
std::string joinNames(const std::vector<InputKey>& keys, std::string_view separator,
                      std::string (*part)(const InputKey&)) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += separator;
    out += part(keys[i]);
  }
  return out;
}
}  // namespace

std::string KeyListExt::asTextLine(const std::vector<InputKey>& keys) {
  return joinNames(keys, ", ", &KeyExt::saveValue);
}

std::optional<std::string> KeyListExt::displayName(const std::vector<InputKey>& keys) {
  if (keys.empty()) return std::nullopt;
  return joinNames(keys, " + ", &KeyExt::displayName);
}

std::optional<std::string> KeyListExt::shortDisplayName(const std::vector<InputKey>& keys) {
  if (keys.empty()) return std::nullopt;
  return joinNames(keys, "+", &KeyExt::displayName);
}

std::optional<int64_t> parseKeyId(std::string_view text) {
  // from_chars accepts a leading '-' but not '+', so one '+' is stripped and a second is rejected:
  // "+5" gives 5, while "++5" gives none.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out-of-range values and trailing characters such as "12a" give none.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    // Every separator ends a part, so "a, b, " gives "a", "b" and an empty last part. Text without
    // a separator comes back as one part.
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<InputKey> KeyParaseExt::asInputKeys(std::string_view text) {
  std::vector<InputKey> keys;
  text = trimText(text);
  // Blank text gives no keys, rather than one key with id 0.
  if (text.empty()) return keys;
  for (std::string_view part : splitText(text, ", ")) {
    part = trimText(part);
    const size_t slash = part.rfind('/');
    const std::string_view idText = slash == std::string_view::npos ? part : part.substr(slash + 1);
    const std::string_view label =
        slash == std::string_view::npos ? std::string_view{} : trimText(part.substr(0, slash));
    keys.push_back(InputKey::fromId(parseKeyId(idText).value_or(0), std::string(label)));
  }
  return KeyListExt::sortByKeyId(keys);
}

}  // namespace velmora::app
