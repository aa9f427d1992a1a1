// The simple stylesheets that drawing programs write into <style>: rules whose selectors are a
// type, a class, an id, or one type with classes (".st0", "path.a.b", "#logo", "*"), joined by
// commas. Rules with other selectors (descendants, attributes, pseudo-classes) and at-rules are
// skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/svg/svg_style.h"
#include "ui/xml/xml_node.h"

namespace velmora::ui::svg {

class Stylesheet {
 public:
  void add(std::string_view css);
  bool empty() const { return rules_.empty(); }
  // Declarations of the rules that match `element`, by specificity and then source order.
  void match(const xml::XmlNode& element, Declarations& out) const;

 private:
  struct Selector {
    std::string type;  // empty or "*": any
    std::string id;
    std::vector<std::string> classes;
    int specificity = 0;
  };
  struct Rule {
    Selector selector;
    Declarations declarations;
    std::size_t order = 0;
  };
  std::vector<Rule> rules_;
};

}  // namespace velmora::ui::svg
