// Accessors over the CSS parser's declarations that every value parser shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/css/declaration.h"

namespace velmora::html {

// The name as written, with the leading "*" of the star hack.
std::string declarationName(const css::Declaration& d);
// Whether declarationName(d) == name, without making the name. Inline: every style lookup
// tests each declaration of its element with it.
inline bool hasName(const css::Declaration& d, std::string_view name) {
  if (!d.star_hack) return d.name == name;
  return name.starts_with('*') && name.substr(1) == d.name;
}

// The terms of a declaration's value (operators included).
const std::vector<css::Term>& expressions(const css::Declaration& d);

// The only term of the value, or none when there are zero or several.
const css::Term* value(const css::Declaration& d);

// Whether the term is a literal: an identifier or a quoted string.
bool isLiteral(const css::Term& t);

// The text of a literal term: an identifier's name, a string's contents; empty otherwise.
std::string valueAsString(const css::Term& t);

// The literal text of the only term when that is a literal, else none.
std::optional<std::string> term(const css::Declaration& d);

// The terms inside a function, without the comma and slash operators.
std::vector<const css::Term*> params(const css::Term& fn);

}  // namespace velmora::html
