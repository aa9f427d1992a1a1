/*
 * Lookups on a parsed node: an attribute by exact qualified name, the name after its prefix, and
 * the joined direct text.
 */
#include "ui/xml/xml_node.h"

namespace velmora::ui::xml {

const std::string* XmlNode::attribute(std::string_view qualified_name) const {
  for (const XmlAttribute& a : attributes) {
    if (a.name == qualified_name) return &a.value;
  }
  return nullptr;
}

// Splits at the first colon, so "a:b:c" gives "b:c".
std::string_view XmlNode::local_name() const {
  std::string_view n = name;
  std::size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string XmlNode::inner_text() const {
  std::string out;
  for (const XmlNode& c : children) {
    if (c.kind == Kind::kText) out += c.text;
  }
  return out;
}

}  // namespace velmora::ui::xml
