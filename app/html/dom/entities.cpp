#include "html/dom/entities.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>

namespace velmora::html {
namespace {

struct NamedReference {
  std::string_view name;
  char32_t first;
  char32_t second;
};

struct NumericFixup {
  char32_t code;
  char32_t replacement;
};

#include "entity_table.inc"

// The character at `k` of `name`, or -1 past its end, so shorter names sort first.
constexpr int char_at(std::string_view name, std::size_t k) {
  return k < name.size() ? static_cast<unsigned char>(name[k]) : -1;
}

// Where the names that start with each ASCII character begin (and the next one's end): the
// first character then narrows the table in one step instead of two searches over all of it.
constexpr auto kFirstCharStarts = [] {
  std::array<std::size_t, 0x81> starts{};
  std::size_t at = 0;
  for (int c = 0; c <= 0x80; ++c) {
    while (at < std::size(kNamedReferences) && char_at(kNamedReferences[at].name, 0) < c) ++at;
    starts[std::size_t(c)] = at;
  }
  return starts;
}();

// No name holds a ";" before its end, so a name that ends in one is the longest match there
// can be: input that reads like such a name up to a ";" is looked up whole, in one search.
constexpr bool semicolons_end_names() {
  for (const auto& r : kNamedReferences) {
    const std::size_t at = r.name.find(';');
    if (at != std::string_view::npos && at + 1 != r.name.size()) return false;
  }
  return true;
}
static_assert(semicolons_end_names());

constexpr bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The match of a whole name and its ";", or length 0 when the input does not start with one.
ReferenceMatch match_terminated(std::string_view input) {
  constexpr std::size_t kLongestName = 32;
  std::size_t k = 0;
  while (k < input.size() && k < kLongestName && is_name_char(input[k])) ++k;
  if (k == 0 || k >= input.size() || input[k] != ';') return {};
  const std::string_view name = input.substr(0, k + 1);
  const auto c = static_cast<unsigned char>(name[0]);
  const NamedReference* lo = std::begin(kNamedReferences) + kFirstCharStarts[c];
  const NamedReference* hi = std::begin(kNamedReferences) + kFirstCharStarts[c + 1];
  // The table is in the order of char_at, which is the order of the names as strings.
  const NamedReference* at = std::lower_bound(
      lo, hi, name, [](const NamedReference& r, std::string_view v) { return r.name < v; });
  if (at == hi || at->name != name) return {};
  return {k + 1, at->first, at->second, true};
}

// The few references that most pages use, each with its ";": told apart by their first bytes,
// without a search of the table. A name that ends in a ";" is the longest match there can be.
struct CommonReference {
  std::string_view name;
  char32_t code;
};
constexpr CommonReference kCommonReferences[] = {
    {"amp;", U'&'},  {"lt;", U'<'},      {"gt;", U'>'},
    {"quot;", U'"'}, {"nbsp;", U'\xA0'}, {"apos;", U'\''},
};

// Each common reference stands in the table for the same single code point.
constexpr bool common_references_agree() {
  for (const auto& c : kCommonReferences) {
    bool found = false;
    for (const auto& r : kNamedReferences) {
      if (r.name == c.name) found = r.first == c.code && r.second == 0;
    }
    if (!found) return false;
  }
  return true;
}
static_assert(common_references_agree());

ReferenceMatch match_common(std::string_view input) {
  for (const auto& c : kCommonReferences) {
    if (input.starts_with(c.name)) return {c.name.size(), c.code, 0, true};
  }
  return {};
}

template <class View>
ReferenceMatch match_in(View input) {
  ReferenceMatch best;
  const NamedReference* lo = std::begin(kNamedReferences);
  const NamedReference* hi = std::end(kNamedReferences);
  if (!input.empty()) {
    const auto c = static_cast<std::make_unsigned_t<typename View::value_type>>(input[0]);
    if (c > 0x7F) return best;
    lo = std::begin(kNamedReferences) + kFirstCharStarts[c];
    hi = std::begin(kNamedReferences) + kFirstCharStarts[c + 1];
  }
  for (std::size_t k = 0; k < input.size() && lo != hi; ++k) {
    const auto c = static_cast<char32_t>(
        static_cast<std::make_unsigned_t<typename View::value_type>>(input[k]));
    if (c > 0x7F) break;
    int ci = static_cast<int>(c);
    lo = std::lower_bound(lo, hi, ci,
                          [k](const NamedReference& r, int v) { return char_at(r.name, k) < v; });
    hi = std::upper_bound(lo, hi, ci,
                          [k](int v, const NamedReference& r) { return v < char_at(r.name, k); });
    if (lo != hi && lo->name.size() == k + 1) {
      best = {k + 1, lo->first, lo->second, c == U';'};
    }
  }
  return best;
}

}  // namespace

ReferenceMatch match_named_reference(std::u32string_view input) {
  return match_in(input);
}

ReferenceMatch match_named_reference(std::string_view input) {
  if (const ReferenceMatch common = match_common(input); common.length != 0) return common;
  if (const ReferenceMatch whole = match_terminated(input); whole.length != 0) return whole;
  return match_in(input);
}

char32_t numeric_reference_fixup(char32_t code) {
  for (const auto& f : kNumericFixups) {
    if (f.code == code) return f.replacement;
  }
  return code;
}

}  // namespace velmora::html
