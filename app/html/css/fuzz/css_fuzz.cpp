// Fuzz target: the CSS parser and the colour parser must neither crash nor over-read on any
// input, whichever entry point reads it, and the two readings of a declaration list (tokens
// straight into declarations, and through component values) must agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "html/css/color.h"
#include "html/css/declaration.h"
#include "html/css/parser.h"

namespace {

void visit(const std::vector<velmora::css::Term>& terms) {
  for (const auto& t : terms) {
    (void)velmora::css::parse_color(t);
    visit(t.args);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::css;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<Declaration> declarations = parse_declarations(input);
  if (declarations != to_declarations(parse_declaration_list(input))) std::abort();
  for (const auto& d : declarations) visit(d.value);
  for (const auto& d : parse_style_sheet_declarations("*{" + std::string(input) + "}")) {
    visit(d.value);
  }
  visit(to_terms(parse_component_values(input)));
  (void)parse_one_declaration(input);
  return 0;
}
