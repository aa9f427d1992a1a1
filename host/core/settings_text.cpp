/*
 * Turns the platform's section buffer into a key-to-value map and supplies the padded Base64 used
 * for stored values. parseSettingsSectionBuffer walks NUL-separated UTF-16 entries, converts each
 * to UTF-8 and splits it with parseSettingsEntry. settingsFlag reads a flag from the resulting
 * map. base64Decode accepts only the canonical form that base64Encode produces.
 */
#include "settings_text.h"

#include <cstdint>

#include "text_util.h"

namespace velmora::host {

bool settingsFlag(const SettingsSection& section, const std::string& key) {
  const auto it = section.find(key);
  return it != section.end() && it->second == "true";
}

std::optional<std::pair<std::string, std::string>> parseSettingsEntry(std::string_view entry) {
  const size_t eq = entry.find('=');
  // One test rejects both a missing "=" and an empty value: for "a=", eq is 1 and the size is 2,
  // so it is refused.
  if (eq == std::string_view::npos || eq + 1 >= entry.size()) return std::nullopt;
  return std::make_pair(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
}

SettingsSection parseSettingsSectionBuffer(const char16_t* buffer, size_t units) {
  SettingsSection section;
  if (buffer == nullptr) return section;
  size_t start = 0;
  while (start < units) {
    size_t end = start;
    while (end < units && buffer[end] != u'\0') ++end;
    if (end == start) break;  // the empty entry that ends the list
    // An entry that is not valid UTF-16 was not written by this program: it is skipped.
    const std::string entry =
        strictUtf16ToUtf8(std::u16string_view(buffer + start, end - start)).value_or("");
    // The limit counts a terminating NUL, so 8191 UTF-8 bytes is the longest entry kept; a failed
    // conversion gives an empty entry, which is dropped here.
    if (!entry.empty() && entry.size() < kSettingsEntryLimit) {
      if (auto pair = parseSettingsEntry(entry)) {
        section.insert_or_assign(std::move(pair->first), std::move(pair->second));
      }
    }
    // Steps past the NUL; an entry that runs to `units` leaves start at units + 1, which ends the
    // loop.
    start = end + 1;
  }
  return section;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Four characters for every three bytes, rounded up: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(kAlphabet[(n >> 6) & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  // One leftover byte gives two characters and "==", two give three and "=". For example, the byte
  // 0x4D makes n = 0x4D0000, indexes 19 and 16, and so "TQ==".
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[(n >> 18) & 63]);
    out.push_back(kAlphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // "=" counts as padding only in the third or fourth place of the last group; anywhere else
      // it reaches the alphabet check and fails.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return std::nullopt;  // data after padding
      v[k] = alphabetIndex(c);
      if (v[k] < 0) return std::nullopt;
    }
    const uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    // Bits hidden under the padding must be zero, so every text has one canonical form.
    if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0)) {
      return std::nullopt;
    }
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    // One padding character drops the last byte and two drop the last two, so "TQ==" decodes to
    // the single byte 0x4D.
    if (padding < 2) out.push_back(static_cast<char>((n >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(n & 0xFF));
  }
  return out;
}

}  // namespace velmora::host
