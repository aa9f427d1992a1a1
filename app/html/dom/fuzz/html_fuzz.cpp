// Fuzz target: the HTML parser must neither crash nor over-read on any input, as a fragment in
// several contexts, as a document, and through the bare tokenizer.
#include <cstdint>
#include <string_view>

#include "html/dom/parser.h"
#include "html/dom/tokenizer.h"
#include "html/dom/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::html;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  static const Element contexts[] = {
      Element(Namespace::kHtml, "body"),   Element(Namespace::kHtml, "table"),
      Element(Namespace::kHtml, "select"), Element(Namespace::kHtml, "template"),
      Element(Namespace::kSvg, "svg"),     Element(Namespace::kHtml, "textarea")};
  const Element& context = contexts[size % (sizeof(contexts) / sizeof(contexts[0]))];
  ParseOptions options;
  options.max_depth = 64 + size % 64;
  auto fragment = parse_fragment(input, &context, options);
  (void)text_content(*fragment);
  auto document = parse_document(input);
  (void)document;
  Tokenizer tokenizer(decode_input(input));
  tokenizer.set_state(static_cast<Tokenizer::State>(size % 6));
  while (tokenizer.next().type != TokenType::kEof) {
  }
  return 0;
}
