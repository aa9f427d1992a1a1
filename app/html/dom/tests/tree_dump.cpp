/*
 * Renders a node tree in the suite's text form. dump_tree writes each child of the root at depth
 * zero. For each node, dump writes the node's line, its sorted attribute lines and any template
 * content, then recurses into the node's children one level deeper. The root itself is never
 * printed.
 */
#include "tree_dump.h"

#include <algorithm>

namespace velmora::html::testing {
namespace {

void dump(const Node& n, int depth, std::string& out) {
  // Depth 2, for example, gives "| " followed by four spaces.
  const std::string indent = "| " + std::string(static_cast<std::size_t>(depth) * 2, ' ');
  switch (n.type()) {
    case NodeType::kDoctype: {
      const auto& d = static_cast<const Doctype&>(n);
      out += indent + "<!DOCTYPE " + d.name;
      // Once either id is non-empty, both are printed, an empty one as "".
      if (!d.public_id.empty() || !d.system_id.empty()) {
        out += " \"" + d.public_id + "\" \"" + d.system_id + "\"";
      }
      out += ">\n";
      break;
    }
    case NodeType::kText:
      out += indent + "\"" + std::string(n.as_text()->data()) + "\"\n";
      break;
    case NodeType::kComment:
      out += indent + "<!-- " + std::string(n.as_text()->data()) + " -->\n";
      break;
    case NodeType::kElement: {
      const Element& e = *n.as_element();
      std::string prefix = e.ns() == Namespace::kSvg      ? "svg "
                           : e.ns() == Namespace::kMathMl ? "math "
                                                          : "";
      out += indent + "<" + prefix + e.local_name() + ">\n";
      std::vector<std::pair<std::string, std::string>> attrs;
      for (const auto& a : e.attributes()) {
        std::string name = a.name;
        // A prefixed attribute shows as "prefix name"; an xmlns-namespace attribute without a
        // prefix gets "xmlns " in front of its name.
        if (!a.prefix().empty()) name = std::string(a.prefix()) + " " + a.name;
        if (a.ns == AttrNamespace::kXmlns && a.prefix().empty()) name = "xmlns " + a.name;
        attrs.emplace_back(name, a.value);
      }
      // Sorts on the displayed name, then on the value.
      std::sort(attrs.begin(), attrs.end());
      for (const auto& [name, value] : attrs) out += indent + "  " + name + "=\"" + value + "\"\n";
      if (e.is_html("template")) {
        out += indent + "  content\n";
        if (e.template_content() != nullptr) {
          // Template content goes two levels deeper, under the "content" line; the element's own
          // children follow one level deeper.
          for (const auto& c : e.template_content()->children()) dump(*c, depth + 2, out);
        }
      }
      break;
    }
    default:
      break;
  }
  // Reached for every node type, so the children of types that print no line of their own are
  // still dumped.
  for (const auto& c : n.children()) dump(*c, depth + 1, out);
}

}  // namespace

std::string dump_tree(const Node& root) {
  std::string out;
  for (const auto& c : root.children()) dump(*c, 0, out);
  return out;
}

}  // namespace velmora::html::testing
