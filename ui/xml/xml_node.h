// A parsed XML element tree: elements with their attributes in document order, and text (CDATA
// included) as separate child nodes. Names keep their namespace prefix ("xlink:href").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::ui::xml {

struct XmlAttribute {
  std::string name;
  std::string value;  // entities and character references already replaced
};

struct XmlNode {
  enum class Kind { kElement, kText };
  Kind kind = Kind::kElement;
  std::string name;  // element: the qualified name
  std::string text;  // text node: the character data
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;

  bool is_element() const { return kind == Kind::kElement; }
  // The attribute's value, or null when the element has none of that name.
  const std::string* attribute(std::string_view qualified_name) const;
  // The name without its prefix ("svg:rect" -> "rect").
  std::string_view local_name() const;
  // The text of the direct text children, joined.
  std::string inner_text() const;
};

}  // namespace velmora::ui::xml
