// A small, non-validating XML reader for documents the program shows (SVG pictures). It is safe
// on any input: nothing is fetched, a DOCTYPE is skipped without reading its declarations, only
// the five predefined entities and numeric character references are replaced (any other entity
// reference is an error), nesting depth and node count are bounded, and every failure is an
// error result with its position, never a crash. Comments, processing instructions and the XML
// declaration are dropped; namespaces are not resolved (names keep their prefixes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/xml/xml_node.h"

namespace velmora::ui::xml {

struct XmlLimits {
  int max_depth = 256;              // element nesting
  std::size_t max_nodes = 1000000;  // elements and text nodes together
};

struct XmlError {
  std::string message;
  std::size_t offset = 0;  // byte offset into the input
  int line = 0;            // 1-based
  int column = 0;          // 1-based, in bytes
  std::string to_string() const;
};

struct XmlParseResult {
  bool ok = false;
  XmlNode root;  // the document element when ok
  XmlError error;
};

XmlParseResult parse_xml(std::string_view text, const XmlLimits& limits = {});

}  // namespace velmora::ui::xml
