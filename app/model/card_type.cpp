/*
 * Classifies card format strings by prefix and suffix. fromFormat compares kind prefixes with
 * case, while the CardFormat checks fold ASCII case byte by byte.
 */
#include "model/card_type.h"

#include <array>
#include <cctype>

namespace velmora::app {
namespace {

// Byte-wise, so only ASCII letters fold; multibyte characters must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// fromFormat tries kinds in this order.
constexpr std::array<CardType, 5> kPrefixed = {
    CardType::image, CardType::text, CardType::application, CardType::file, CardType::dir};

}  // namespace

// The return after the switch covers values outside the enumerators.
std::string_view CardTypes::prefix(CardType type) {
  switch (type) {
    case CardType::image:
      return "image/";
    case CardType::text:
      return "text/";
    case CardType::application:
      return "application/";
    case CardType::file:
      return "file/";
    case CardType::dir:
      return "dir/";
    case CardType::other:
      return {};
  }
  return {};
}

// starts_with is case-sensitive, so "TEXT/plain" yields other while isEditable accepts it.
CardType CardTypes::fromFormat(std::string_view format) {
  for (CardType t : kPrefixed) {
    if (format.starts_with(prefix(t))) return t;
  }
  return CardType::other;
}

// "text/URI" counts as a link; a format that is just "/uri" does too.
bool CardFormat::holdsLink(std::string_view format) {
  return endsWithIgnoreCase(format, "/uri");
}

bool CardFormat::isHtml(std::string_view format) {
  return endsWithIgnoreCase(format, "/html");
}

// Checks only the first five characters: "Text/html" passes, "tex" does not.
bool CardFormat::isEditable(std::string_view format) {
  return format.size() >= 5 && equalsIgnoreCase(format.substr(0, 5), "text/");
}

// "text/plain" gives "plain", "a/b/c" gives "c", and a trailing slash gives an empty view.
std::string_view CardFormat::contentFormat(std::string_view format) {
  const size_t slash = format.rfind('/');
  return slash == std::string_view::npos ? format : format.substr(slash + 1);
}

}  // namespace velmora::app
