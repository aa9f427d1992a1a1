// Entry points of the HTML parser.
#pragma once

#include <memory>
#include <string_view>

#include "html/dom/node.h"

namespace velmora::html {

struct ParseOptions {
  // Nesting deeper than this is flattened: a start tag at the limit first closes the innermost
  // open element, so hostile input cannot build a tree that recursion over it would choke on.
  std::size_t max_depth = 512;
  bool scripting = false;
};

// Parses a whole document; the result is a kDocument node (doctype, comments, html element).
std::unique_ptr<Node> parse_document(std::string_view utf8, const ParseOptions& options = {});

// Parses a fragment as the inside of `context` (a "body" element when null); the result is a
// kFragment node whose children are the fragment's top-level nodes.
std::unique_ptr<Node> parse_fragment(std::string_view utf8, const Element* context = nullptr,
                                     const ParseOptions& options = {});

// The same for input already decoded into code points (used by the conformance tests, whose
// inputs may hold code points that UTF-8 cannot carry).
std::unique_ptr<Node> parse_document(std::u32string input, const ParseOptions& options);
std::unique_ptr<Node> parse_fragment(std::u32string input, const Element* context,
                                     const ParseOptions& options);

}  // namespace velmora::html
