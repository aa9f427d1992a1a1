#include "html/dom/known_names.h"

#include <array>

namespace velmora::html {

constinit const std::string kKnownNameStrings[kKnownNameCount] = {
#define VELMORA_HTML_KNOWN_NAME_TEXT(id, text) text,
    VELMORA_HTML_KNOWN_NAMES(VELMORA_HTML_KNOWN_NAME_TEXT)
#undef VELMORA_HTML_KNOWN_NAME_TEXT
};

namespace {

constexpr std::string_view kTexts[kKnownNameCount] = {
#define VELMORA_HTML_KNOWN_NAME_VIEW(id, text) text,
    VELMORA_HTML_KNOWN_NAMES(VELMORA_HTML_KNOWN_NAME_VIEW)
#undef VELMORA_HTML_KNOWN_NAME_VIEW
};

// An open-addressing table over the names, built at compile time: a few times more slots than
// names, so that a lookup mostly hashes the name and compares it once.
constexpr std::size_t kSlots = 1024;

constexpr std::size_t hash(std::string_view s) {
  std::uint32_t h = std::uint32_t(s.size()) * 0x9E3779B1u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x01000193u;
  return (h ^ (h >> 15)) & (kSlots - 1);
}

constexpr std::array<std::uint16_t, kSlots> make_table() {
  std::array<std::uint16_t, kSlots> table{};
  for (auto& slot : table) slot = std::uint16_t(KnownName::kNone);
  for (std::size_t i = 0; i < kKnownNameCount; ++i) {
    std::size_t at = hash(kTexts[i]);
    while (table[at] != std::uint16_t(KnownName::kNone)) at = (at + 1) & (kSlots - 1);
    table[at] = std::uint16_t(i);
  }
  return table;
}

constexpr std::array<std::uint16_t, kSlots> kTable = make_table();

}  // namespace

KnownName find_known_name(std::string_view name) {
  for (std::size_t at = hash(name);; at = (at + 1) & (kSlots - 1)) {
    const std::uint16_t i = kTable[at];
    if (i == std::uint16_t(KnownName::kNone)) return KnownName::kNone;
    if (kTexts[i] == name) return KnownName(i);
  }
}

}  // namespace velmora::html
