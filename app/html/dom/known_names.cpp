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

constexpr std::uint32_t hash(std::string_view s) {
  KnownNameHash h;
  for (char c : s) h.add(c);
  return h.value();
}

constexpr std::array<std::uint16_t, kSlots> make_table() {
  std::array<std::uint16_t, kSlots> table{};
  for (auto& slot : table) slot = std::uint16_t(KnownName::kNone);
  for (std::size_t i = 0; i < kKnownNameCount; ++i) {
    std::size_t at = hash(kTexts[i]) & (kSlots - 1);
    while (table[at] != std::uint16_t(KnownName::kNone)) at = (at + 1) & (kSlots - 1);
    table[at] = std::uint16_t(i);
  }
  return table;
}

constexpr std::array<std::uint16_t, kSlots> kTable = make_table();

// Names are short: a plain loop beats a call to compare memory.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

KnownName find_known_name(std::string_view name) {
  return find_known_name(name, hash(name));
}

KnownName find_known_name(std::string_view name, std::uint32_t hash) {
  for (std::size_t at = hash & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
    const std::uint16_t i = kTable[at];
    if (i == std::uint16_t(KnownName::kNone)) return KnownName::kNone;
    if (same_text(kTexts[i], name)) return KnownName(i);
  }
}

}  // namespace velmora::html
