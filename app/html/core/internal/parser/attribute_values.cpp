/*
 * Checks attribute text and rewrites it as CSS value text: keywords, colours, font-family lists
 * and pixel lengths. Each function returns the text, or none when the attribute cannot be used.
 * Font families are re-quoted and escaped, and pixel sizes are clamped, before being returned.
 */
#include "html/core/internal/parser/attribute_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "html/core/data/css_length.h"
#include "html/core/internal/parser/attribute_numbers.h"
#include "html/core/internal/parser/color.h"
#include "html/css/declaration.h"

namespace velmora::html {

namespace {

std::string_view trim(std::string_view s) {
  // Unlike the white-space set in attribute_numbers, vertical tab is not trimmed here.
  const char* ws = " \t\n\r\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Pixel sizes from attributes are kept within this (as CSS lengths are).
constexpr double kPixelLimit = 1e6;

}  // namespace

std::optional<std::string> attributeKeyword(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Only letters, digits and hyphens pass, so any inner space, as in "a b", gives none.
    if (!(std::isalnum(u) || c == '-')) return std::nullopt;
  }
  return std::string(text);
}

std::optional<std::string> attributeColor(std::string_view text) {
  text = trim(text);
  const std::vector<css::Term> terms = css::to_terms(css::parse_component_values(text));
  // The value must parse to exactly one term, and that term must be a colour.
  if (terms.size() != 1 || !tryParseColor(terms.front())) return std::nullopt;
  // One colour term alone cannot end the value it is put in.
  return std::string(text);
}

std::optional<std::string> attributeFontFamilies(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  // Runs one step past the last comma so the final name is read: at the end, comma equals the size
  // and `at` becomes size+1. So `Arial, 'Times New'` gives `"Arial", "Times New"`, and empty names
  // are skipped.
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view name = trim(text.substr(at, comma - at));
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
        name.back() == name.front()) {
      name = trim(name.substr(1, name.size() - 2));
    }
    if (!name.empty()) {
      if (!out.empty()) out += ", ";
      out += '"';
      for (char c : name) {
        // Quotes and backslashes are escaped and line breaks become spaces, so each name stays
        // inside its own quoted string.
        if (c == '"' || c == '\\') {
          out += '\\';
          out += c;
        } else if (c == '\n' || c == '\r' || c == '\f') {
          out += ' ';
        } else {
          out += c;
        }
      }
      out += '"';
    }
    at = comma + 1;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> attributePixels(std::span<const Attribute> attributes,
                                           std::string_view name) {
  auto v = tryParseDoubleFromMap(attributes, name);
  if (!v) return std::nullopt;
  // The number is clamped to ±1e6 before formatting, so "5e9" yields the text of 1000000 followed
  // by px.
  return cssNumberToString(std::clamp(*v, -kPixelLimit, kPixelLimit)) + "px";
}

}  // namespace velmora::html
