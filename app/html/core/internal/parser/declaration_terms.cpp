/*
 * Small readers over css::Declaration and css::Term that the value parsers share. term() combines
 * value(), isLiteral() and valueAsString() to give the text of a value that is a single identifier
 * or string.
 */
#include "html/core/internal/parser/declaration_terms.h"

namespace velmora::html {

std::string declarationName(const css::Declaration& d) {
  return d.star_hack ? "*" + d.name : d.name;
}

const std::vector<css::Term>& expressions(const css::Declaration& d) {
  return d.value;
}

const css::Term* value(const css::Declaration& d) {
  // A value such as "1px solid" has two terms, so it gives nullptr.
  return d.value.size() == 1 ? &d.value.front() : nullptr;
}

bool isLiteral(const css::Term& t) {
  return t.kind == css::TermKind::kIdent || t.kind == css::TermKind::kString;
}

std::string valueAsString(const css::Term& t) {
  // The CSS parser has already taken the quotes and escapes off strings.
  return isLiteral(t) ? t.text : std::string();
}

std::optional<std::string> term(const css::Declaration& d) {
  const css::Term* v = value(d);
  if (!v || !isLiteral(*v)) return std::nullopt;
  return valueAsString(*v);
}

std::vector<const css::Term*> params(const css::Term& fn) {
  std::vector<const css::Term*> out;
  for (const auto& a : fn.args) {
    // Commas and slashes are dropped. Each pointer points into fn.args and stays valid only while
    // fn lives.
    if (a.kind != css::TermKind::kOperator) out.push_back(&a);
  }
  return out;
}

}  // namespace velmora::html
