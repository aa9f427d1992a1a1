// Fuzz target: the CSS parser and the colour parser must neither crash nor over-read on any
// input, whichever entry point reads it.
#include <cstdint>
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
  for (const auto& d : parse_declarations(input)) visit(d.value);
  for (const auto& d : parse_style_sheet_declarations("*{" + std::string(input) + "}")) {
    visit(d.value);
  }
  visit(to_terms(parse_component_values(input)));
  (void)parse_one_declaration(input);
  return 0;
}
